// The title every message box of the program carries.
#pragma once

#include <QString>

namespace marrowick {

inline QString ApplicationTitle() {
    return QStringLiteral("Marrowick");
}

} // namespace marrowick
