// The Analysis window's undo of its inputs: an edit as the inputs before and after it, merged
// with the next edit of the same input, and the keys that undo and redo even where a box has the
// focus (a box would otherwise undo only its own typing, out of step with the inputs).
#pragma once

#include "analysis/analysis_inputs.h"

#include <QObject>
#include <QUndoCommand>

#include <functional>

class QAction;
class QWidget;

namespace marrowick {

class InputEdit : public QUndoCommand {
public:
    /// Makes the change from `from` to `to` on the window's inputs.
    using Change = std::function<void(const analysis::AnalysisInputs& from,
                                      const analysis::AnalysisInputs& to)>;

    /// An edit already made: its first redo, at the push, changes nothing.
    InputEdit(analysis::AnalysisInputs before, analysis::AnalysisInputs after, Change change);

    void undo() override;
    void redo() override;
    /// The edited input's place in the catalogue; -1 (never merged) for an edit of several.
    int id() const override { return m_id; }
    bool mergeWith(const QUndoCommand* other) override;

private:
    analysis::AnalysisInputs m_before;
    analysis::AnalysisInputs m_after;
    Change m_change;
    int m_id = -1;
    bool m_made = true;
};

/// Takes `undo`'s and `redo`'s keys from the boxes under a root, for the actions.
class UndoKeys : public QObject {
public:
    UndoKeys(QAction* undo, QAction* redo, QObject* parent);
    /// Every box now under `root`.
    void Watch(QWidget* root);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* m_undo;
    QAction* m_redo;
};

} // namespace marrowick
