// The window fixture: a fresh, shown Form1 for every test function.
#include "tests/support/window_fixture.h"

#include "app/analysis_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

namespace marrowick::testing {

void WindowFixture::init() {
    // Each test starts as a first run: nothing remembered from the one before.
    QSettings().clear();
    m_window = std::make_unique<Form1>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void WindowFixture::cleanup() {
    QStringList leftOpen;
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        // The Analysis window belongs to the main window and closes with it.
        if (widget != m_window.get() && widget->isVisible() &&
            !qobject_cast<const AnalysisWindow*>(widget))
            leftOpen << QStringLiteral("%1 \"%2\"")
                            .arg(QString::fromLatin1(widget->metaObject()->className()),
                                 widget->windowTitle());
    }
    m_window.reset();
    QVERIFY2(leftOpen.isEmpty(), qPrintable("left open: " + leftOpen.join(", ")));
}

QString WindowFixture::missing(const QString& name) const {
    QStringList names;
    for (const QObject* child : m_window->findChildren<QObject*>()) {
        if (!child->objectName().isEmpty())
            names << child->objectName();
    }
    names.sort();
    return QStringLiteral("no control named %1; the window has: %2").arg(name, names.join(' '));
}

QString WindowFixture::textOf(const QString& name) const {
    if (const auto* box = find<QLineEdit>(name))
        return box->text();
    if (const auto* list = find<QComboBox>(name))
        return list->currentText();
    if (const auto* label = find<QLabel>(name))
        return label->text();
    if (const auto* button = find<QAbstractButton>(name))
        return button->text();
    return missing(name);
}

QString WindowFixture::clickInOrder(const QStringList& buttons) {
    for (const QString& name : buttons) {
        auto* button = find<QPushButton>(name);
        if (!button)
            return missing(name);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    return {};
}

QString WindowFixture::applyEdits(const QStringList& edits) {
    for (const QString& edit : edits) {
        const qsizetype equals = edit.indexOf('=');
        const QString name = edit.left(equals);
        const QString text = edit.mid(equals + 1);
        if (auto* box = find<QLineEdit>(name))
            box->setText(text);
        else if (auto* list = find<QComboBox>(name))
            list->setEditText(text);
        else
            return missing(name);
    }
    return {};
}

} // namespace marrowick::testing
