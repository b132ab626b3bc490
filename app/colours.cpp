// The window's colours, each written 0xBBGGRR (red in the low byte), and how boxes and labels
// show them (by palette).
#include "app/colours.h"

#include <QPalette>
#include <QWidget>

namespace marrowick {

QColor BgrColor(std::uint32_t bgr) {
    return QColor(static_cast<int>(bgr & 0xFFu), static_cast<int>((bgr >> 8) & 0xFFu),
                  static_cast<int>((bgr >> 16) & 0xFFu));
}

namespace {

// Active and inactive only: a disabled control keeps the toolkit's disabled colours.
void setRoleColour(QWidget* widget, QPalette::ColorRole role, std::uint32_t bgr) {
    QPalette palette = widget->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, role, BgrColor(bgr));
    widget->setPalette(palette);
}

} // namespace

void SetTextColour(QWidget* widget, std::uint32_t bgr) {
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        setRoleColour(widget, role, bgr);
}

void SetBoxColour(QWidget* widget, std::uint32_t bgr) {
    for (const auto role : {QPalette::Base, QPalette::Button})
        setRoleColour(widget, role, bgr);
}

void ShowAsInput(QWidget* box) {
    SetTextColour(box, colours::kDarkRed);
    SetBoxColour(box, colours::kWhite);
}

void ShowAsResult(QWidget* box) {
    SetTextColour(box, colours::kBlue);
    SetBoxColour(box, colours::kLightGrey);
}

} // namespace marrowick
