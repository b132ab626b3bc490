// Escaping control characters for the terminal.
#include "tool/terminal_text.h"

namespace marrowick::tool {

QString TerminalText(const QString& text) {
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        const bool control = code < 0x20 || (code >= 0x7f && code <= 0x9f);
        if (!control) {
            shown += c;
            continue;
        }
        switch (code) {
        case u'\n':
            shown += QLatin1String("\\n");
            break;
        case u'\t':
            shown += QLatin1String("\\t");
            break;
        case u'\r':
            shown += QLatin1String("\\r");
            break;
        case 0x1b:
            shown += QLatin1String("\\e");
            break;
        default:
            shown += QStringLiteral("\\x%1").arg(static_cast<int>(code), 2, 16, QLatin1Char('0'));
        }
    }
    return shown;
}

} // namespace marrowick::tool
