// A plot pane of the plot area: Picture19, Picture24 and Picture25 share one rectangle and
// exactly one of them is on view. For now a pane shows its background and its fixed labels.
#pragma once

#include "app/panel.h"

namespace marrowick {

class PlotPane : public Panel {
    Q_OBJECT

public:
    using Panel::Panel;
};

} // namespace marrowick
