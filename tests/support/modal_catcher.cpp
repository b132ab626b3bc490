// Polls for the active modal widget from the event loop that the message box runs.
#include "tests/support/modal_catcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>

namespace marrowick::testing {

ModalCatcher::ModalCatcher(const QLineEdit* watched)
    : m_watched(watched) {
    connect(&m_poll, &QTimer::timeout, this, &ModalCatcher::poll);
    m_poll.start(0);
}

void ModalCatcher::poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible())
        return;
    m_caught.append({box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                     m_watched ? m_watched->text() : QString()});
    if (QAbstractButton* ok = box->button(QMessageBox::Ok))
        ok->click();
    else
        box->done(0); // a box without OK is recorded as such; closing it keeps the test going
}

} // namespace marrowick::testing
