#include "viewer/showntext.h"

#include <QTextDocument>

namespace {

// The length of the first `n` characters of `s` that does not end in the
// middle of a surrogate pair.
qsizetype cutAt(QStringView s, qsizetype n) {
    if (n > 0 && n < s.size() && s[n - 1].isHighSurrogate()) --n;
    return n;
}

} // namespace

QString shownChars(const QString& text, int maxChars) {
    if (text.size() <= maxChars) return text;
    return text.left(cutAt(text, maxChars)) + QStringLiteral("…");
}

QString shownLines(const QString& text, int maxLines, int maxChars) {
    QString out;
    qsizetype pos = 0;
    for (int line = 0; pos <= text.size(); ++line) {
        if (line == maxLines || out.size() >= kShownTotal) {
            out += QStringLiteral("\n…");
            break;
        }
        qsizetype end = text.indexOf(QLatin1Char('\n'), pos);
        if (end < 0) end = text.size();
        if (line > 0) out += QLatin1Char('\n');
        const QStringView part = QStringView(text).mid(pos, end - pos);
        if (part.size() <= maxChars) {
            out += part;
        } else {
            out += part.left(cutAt(part, maxChars));
            out += QStringLiteral("…");
        }
        pos = end + 1;
    }
    return out;
}

QString plainToolTip(const QString& text) {
    if (!Qt::mightBeRichText(text)) return text;
    return QStringLiteral("<p style='white-space:pre-wrap'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}
