// A real window per test, found by its controls' names, with no message box left behind.
#pragma once

#include "app/form1.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>

namespace marrowick::testing {

/// Declares `var`, the window's child `name` of type `Type`; fails the test, listing the names
/// the window does have, when there is none. (`var` is a declarator: it cannot be bracketed.)
// NOLINTBEGIN(bugprone-macro-parentheses)
#define FIND_CHILD(var, Type, name)                                                                \
    auto* var = find<Type>(name);                                                                  \
    QVERIFY2(var, qPrintable(missing(name)))
// NOLINTEND(bugprone-macro-parentheses)

/// Clicks the named buttons with the mouse, in order; fails the test on a wrong name.
#define CLICK(...)                                                                                 \
    do {                                                                                           \
        const QString clickProblem = clickInOrder({__VA_ARGS__});                                  \
        QVERIFY2(clickProblem.isEmpty(), qPrintable(clickProblem));                                \
    } while (false)

/// Applies "Box=text" edits to boxes and lists; fails the test on a wrong name.
#define EDIT(edits)                                                                                \
    do {                                                                                           \
        const QString editProblem = applyEdits(edits);                                             \
        QVERIFY2(editProblem.isEmpty(), qPrintable(editProblem));                                  \
    } while (false)

/// The colour a grabbed image shows at `point`, given in the widget's own (device-independent)
/// pixels, so that pixel checks hold on a scaled screen too.
inline QColor ColourAt(const QImage& grabbed, QPoint point) {
    return grabbed.pixelColor(point * grabbed.devicePixelRatio());
}

/// The part of a grabbed image under `rect`, given in device-independent pixels.
inline QImage PartOf(const QImage& grabbed, const QRect& rect) {
    const double ratio = grabbed.devicePixelRatio();
    return grabbed.copy(QRect(rect.topLeft() * ratio, rect.size() * ratio));
}

class WindowFixture : public QObject {
    Q_OBJECT

protected:
    Form1* window() const { return m_window.get(); }

    template <class T> T* find(const QString& name) const { return m_window->findChild<T*>(name); }

    /// What to say when `name` is not found: the names the window does have.
    QString missing(const QString& name) const;

    /// The text a box, list, label or button shows; a note naming the window's children when
    /// there is no such control, so a comparison with it fails with that list.
    QString textOf(const QString& name) const;

    QString clickInOrder(const QStringList& buttons);
    QString applyEdits(const QStringList& edits);

private slots:
    void init();
    void cleanup();

private:
    std::unique_ptr<Form1> m_window;
};

} // namespace marrowick::testing
