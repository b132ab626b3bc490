/*
 * Strips its own copy of a string of each UTF-16 unit the predicate matches.
 */
#include "document/bidi_controls.h"

namespace marrowick::document {

bool IsBidiControl(QChar c) {
    const char16_t u = c.unicode();
    // None of these is a surrogate, so characters stored as pairs stay whole.
    return (u >= 0x202a && u <= 0x202e) || (u >= 0x2066 && u <= 0x2069) || u == 0x200e ||
           u == 0x200f || u == 0x061c;
}

QString WithoutBidiControls(QString text) {
    text.removeIf(IsBidiControl);
    return text;
}

} // namespace marrowick::document
