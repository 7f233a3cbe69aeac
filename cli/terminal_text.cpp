// terminal_text.cpp: quest text made safe to write to a terminal.
#include "terminal_text.h"

namespace tarnwick::cli {

QString printable(QString text)
{
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || (u >= 0x7F && u <= 0x9F))
            c = QChar::ReplacementCharacter;
    }
    return text;
}

} // namespace tarnwick::cli
