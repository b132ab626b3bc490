// Catches the window's modal message boxes: records what each showed and presses its OK.
#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QLineEdit;

namespace marrowick::testing {

class ModalCatcher : public QObject {
    Q_OBJECT

public:
    struct Caught {
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        QString watchedText; ///< the watched box's text while the message was on view
    };

    /// Starts catching; `watched`, if given, is a box whose text is noted with each message.
    explicit ModalCatcher(const QLineEdit* watched = nullptr);

    const QList<Caught>& caught() const { return m_caught; }

private:
    void poll();

    QTimer m_poll;
    QPointer<const QLineEdit> m_watched;
    QList<Caught> m_caught;
};

} // namespace marrowick::testing
