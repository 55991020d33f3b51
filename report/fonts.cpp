#include "fonts.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>

#include <unordered_map>
#include <vector>

namespace report {

QFont qtFont(const FontSpec& fs) {
    QFont f(QString::fromStdString(fs.family));
    // points to hundredths of a millimetre
    f.setPixelSize(int(fs.size * 25.4 / 72.0 * kUnitsPerMm + 0.5));
    f.setBold(fs.bold);
    f.setItalic(fs.italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferOutline);
    // Widths as the font's advances give them, the same on every path.
    f.setKerning(false);
    return f;
}

namespace {

// Characters below this code point may take the glyph path.
constexpr char32_t kTableSize = 0x3000;
// Widths of texts measured by Qt's layout are kept until there are this many.
constexpr size_t kMaxWidths = 200000;

// A character drawn as the font's own glyph with its advance, one after the
// other: letters, digits, punctuation and symbols of scripts without shaping
// or marks, and the plain and no-break space.
bool plainChar(char32_t c) {
    if (c == 0x20 || c == 0xA0) return true;
    switch (QChar::script(c)) {
    case QChar::Script_Common:
    case QChar::Script_Latin:
    case QChar::Script_Greek:
    case QChar::Script_Cyrillic:
        break;
    default:
        return false;
    }
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
    case QChar::Symbol_Math:
    case QChar::Symbol_Currency:
    case QChar::Symbol_Modifier:
    case QChar::Symbol_Other:
        return QChar::direction(c) != QChar::DirR && QChar::direction(c) != QChar::DirAL;
    default:
        return false;
    }
}

// The next code point of well-formed UTF-8 at `i`, or a value >= kTableSize
// for anything else (the glyph path then leaves the text to Qt).
char32_t nextChar(std::string_view s, size_t& i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    const int n = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 ? 1 : -1;
    if (n < 0 || s.size() - i <= size_t(n)) return kTableSize;
    char32_t cp = c & (0x3F >> n);
    for (int k = 1; k <= n; ++k) {
        if ((b(i + size_t(k)) & 0xC0) != 0x80) return kTableSize;
        cp = (cp << 6) | (b(i + size_t(k)) & 0x3F);
    }
    if (n == 2 && cp < 0x800) return kTableSize; // overlong
    i += size_t(n) + 1;
    return cp;
}

} // namespace

struct Fonts::Font {
    explicit Font(const FontSpec& fs)
        : qfont(qtFont(fs)), metrics(qfont), raw(QRawFont::fromFont(qfont)), ascent(raw.ascent()),
          table(kTableSize) {}

    struct Glyph {
        enum State : unsigned char { Unknown, Plain, Other };
        State state = Unknown;
        quint32 index = 0;
        double advance = 0;
    };

    const Glyph& glyph(char32_t c) {
        Glyph& g = table[c];
        if (g.state != Glyph::Unknown) return g;
        g.state = Glyph::Other;
        if (!plainChar(c) || !raw.isValid()) return g;
        const QString s = QString::fromUcs4(&c, 1);
        int n = 1;
        if (!raw.glyphIndexesForChars(s.constData(), s.size(), &g.index, &n) || n != 1 || g.index == 0)
            return g;
        QPointF adv;
        if (!raw.advancesForGlyphIndexes(&g.index, &adv, 1)) return g;
        g.advance = adv.x();
        g.state = Glyph::Plain;
        return g;
    }

    // The width of a text drawn glyph by glyph, or false when it needs Qt's
    // layout.
    bool plainWidth(std::string_view text, double& width) {
        double x = 0;
        for (size_t i = 0; i < text.size();) {
            const char32_t c = nextChar(text, i);
            if (c >= kTableSize) return false;
            const Glyph& g = glyph(c);
            if (g.state != Glyph::Plain) return false;
            x += g.advance;
        }
        width = x;
        return true;
    }

    QFont qfont;
    QFontMetricsF metrics;
    QRawFont raw;
    double ascent;
    std::vector<Glyph> table;
    std::unordered_map<std::string, double> widths; // texts measured by Qt's layout
};

// Glyphs waiting to be drawn, all in one font and colour.
struct Fonts::Run {
    Font* font = nullptr;
    QColor color;
    QList<quint32> indexes;
    QList<QPointF> positions;
};

Fonts::Fonts() : run_(std::make_unique<Run>()) {}
Fonts::~Fonts() = default;

Fonts::Font& Fonts::font(const FontSpec& fs) {
    auto key = std::make_tuple(fs.family, fs.size, fs.bold, fs.italic);
    auto it = fonts_.find(key);
    if (it == fonts_.end()) it = fonts_.emplace(key, std::make_unique<Font>(fs)).first;
    return *it->second;
}

double Fonts::width(std::string_view text, const FontSpec& fs) {
    Font& f = font(fs);
    double w = 0;
    if (f.plainWidth(text, w)) return w;
    auto it = f.widths.find(std::string(text));
    if (it != f.widths.end()) return it->second;
    if (f.widths.size() >= kMaxWidths) f.widths.clear();
    w = f.metrics.horizontalAdvance(QString::fromUtf8(text.data(), qsizetype(text.size())));
    f.widths.emplace(std::string(text), w);
    return w;
}

double Fonts::lineSpacing(const FontSpec& fs) {
    return font(fs).metrics.lineSpacing();
}

void Fonts::draw(QPainter& painter, QRectF r, std::string_view text, const FontSpec& fs, Align align,
                 bool clip, const QColor& color) {
    Font& f = font(fs);
    r.setHeight(std::max(r.height(), f.metrics.height()));
    double w = 0;
    const bool plain = f.plainWidth(text, w);
    const double x = align == Align::Right    ? r.right() - w
                     : align == Align::Center ? r.left() + (r.width() - w) / 2
                                              : r.left();
    // Cut at the box's sides only when the text reaches past them.
    if (!plain || (clip && (x < r.left() || x + w > r.right()))) {
        flush(painter);
        int flags = Qt::AlignTop | Qt::TextSingleLine | (clip ? 0 : Qt::TextDontClip);
        flags |= align == Align::Right    ? Qt::AlignRight
                 : align == Align::Center ? Qt::AlignHCenter
                                          : Qt::AlignLeft;
        painter.setFont(f.qfont);
        painter.setPen(color);
        painter.drawText(r, flags, QString::fromUtf8(text.data(), qsizetype(text.size())));
        return;
    }
    if (run_->font != &f || run_->color != color) {
        flush(painter);
        run_->font = &f;
        run_->color = color;
    }
    double gx = x;
    const double y = r.top() + f.ascent;
    for (size_t i = 0; i < text.size();) {
        const Font::Glyph& g = f.glyph(nextChar(text, i));
        run_->indexes.push_back(g.index);
        run_->positions.push_back(QPointF(gx, y));
        gx += g.advance;
    }
}

void Fonts::flush(QPainter& painter) {
    if (!run_->indexes.isEmpty()) {
        {
            QGlyphRun glyphs;
            glyphs.setRawFont(run_->font->raw);
            glyphs.setGlyphIndexes(run_->indexes);
            glyphs.setPositions(run_->positions);
            painter.setPen(run_->color);
            painter.drawGlyphRun(QPointF(0, 0), glyphs);
        }
        // no longer shared with the run: cleared, the lists keep their room
        run_->indexes.clear();
        run_->positions.clear();
    }
    run_->font = nullptr;
}

} // namespace report
