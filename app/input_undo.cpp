#include "app/input_undo.h"

#include "document/input_catalogue.h"
#include "document/input_changes.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace marrowick {

namespace {

int editId(const analysis::AnalysisInputs& before, const analysis::AnalysisInputs& after) {
    const auto changed = document::SoleChangedInput(before, after);
    return changed ? int(*changed) : -1;
}

QString editText(int id) {
    if (id < 0)
        return QCoreApplication::translate("InputEdit", "edit");
    return QString::fromUtf8(document::AnalysisInputCatalogue()[std::size_t(id)].name);
}

bool pressed(const QKeyEvent& key, const QAction& action) {
    const QKeySequence typed(key.keyCombination());
    return action.shortcuts().contains(typed);
}

} // namespace

InputEdit::InputEdit(analysis::AnalysisInputs before, analysis::AnalysisInputs after, Change change)
    : m_before(std::move(before))
    , m_after(std::move(after))
    , m_change(std::move(change))
    , m_id(editId(m_before, m_after)) {
    setText(editText(m_id));
}

void InputEdit::undo() {
    m_change(m_after, m_before);
}

void InputEdit::redo() {
    if (!m_made)
        m_change(m_before, m_after);
    m_made = false;
}

bool InputEdit::mergeWith(const QUndoCommand* other) {
    // The stack asks only for an edit of the same one input.
    m_after = static_cast<const InputEdit*>(other)->m_after;
    // Typed back to where it began: nothing left to undo.
    setObsolete(!document::SoleChangedInput(m_before, m_after));
    return true;
}

UndoKeys::UndoKeys(QAction* undo, QAction* redo, QObject* parent)
    : QObject(parent)
    , m_undo(undo)
    , m_redo(redo) {}

void UndoKeys::Watch(QWidget* root) {
    // A spin box hands its keys to its line edit: both are watched.
    for (QLineEdit* box : root->findChildren<QLineEdit*>())
        box->installEventFilter(this);
    for (QAbstractSpinBox* box : root->findChildren<QAbstractSpinBox*>())
        box->installEventFilter(this);
}

bool UndoKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto& key = static_cast<const QKeyEvent&>(*event);
    QAction* action = pressed(key, *m_undo) ? m_undo : pressed(key, *m_redo) ? m_redo : nullptr;
    if (!action)
        return QObject::eventFilter(watched, event);
    // Taken as the box's own key, so that no shortcut fires as well, and then pressed.
    event->accept();
    if (event->type() == QEvent::KeyPress)
        action->trigger();
    return true;
}

} // namespace marrowick
