// What the widgets show of very long invoice texts: a bounded part, cut at
// whole characters, marked with "…"; ordinary texts unchanged.
#include "viewer/showntext.h"

#include <gtest/gtest.h>

TEST(ShownText, LongTextsAreCutOrdinaryOnesKept) {
    const QString ell = QStringLiteral("…");
    const QString emoji = QStringLiteral("😀"); // two UTF-16 units
    const QString megabyte(1024 * 1024, QLatin1Char('x'));
    const QString thousand(kShownChars, QLatin1Char('y'));
    QString manyLines;
    for (int i = 0; i < 5000; ++i) manyLines += QStringLiteral("Zeile\n");
    QString firstLines;
    for (int i = 0; i < kShownLines; ++i)
        firstLines += (i ? QStringLiteral("\n") : QString()) + QStringLiteral("Zeile");
    QString wideLines; // lines at the limit: the total ends the text first
    for (int i = 0; i < 200; ++i) wideLines += thousand + QLatin1Char('\n');

    const struct {
        const char* what;
        QString text;
        QString chars; // shownChars
        QString lines; // shownLines
    } cases[] = {
        {"empty", QString(), QString(), QString()},
        {"ordinary", QStringLiteral("Bürobedarf"), QStringLiteral("Bürobedarf"),
         QStringLiteral("Bürobedarf")},
        {"line breaks kept", QStringLiteral("a\n\nb\n"), QStringLiteral("a\n\nb\n"),
         QStringLiteral("a\n\nb\n")},
        {"at the limit", thousand, thousand, thousand},
        {"a megabyte", megabyte, QString(kShownChars, QLatin1Char('x')) + ell,
         QString(kShownChars, QLatin1Char('x')) + ell},
        {"surrogate pair at the cut", QString(kShownChars - 1, QLatin1Char('x')) + emoji,
         QString(kShownChars - 1, QLatin1Char('x')) + ell, QString(kShownChars - 1, QLatin1Char('x')) + ell},
        {"many lines", manyLines, manyLines.left(kShownChars) + ell, firstLines + QStringLiteral("\n…")},
        {"many wide lines", wideLines, thousand + ell,
         [&] {
             QString s;
             for (int i = 0; i < kShownTotal / kShownChars; ++i)
                 s += (i ? QStringLiteral("\n") : QString()) + thousand;
             return s + QStringLiteral("\n…");
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(shownChars(c.text), c.chars);
        EXPECT_EQ(shownLines(c.text), c.lines);
    }
}
