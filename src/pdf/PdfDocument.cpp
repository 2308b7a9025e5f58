#include "pdf/PdfDocument.h"
#include "language/AppLanguage.h"

#include "pdf/PdfStreamPool.h"
#include "platform/AppError.h"
#include "platform/FontService.h"

#include <QPainter>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

/// Larger images would need gigabytes once converted and compressed in memory.
constexpr qint64 MaxBitmapPixels = 60'000'000;

/// The control-point distance of a cubic Bézier quarter circle of radius 1.
constexpr double BezierCircle = 0.5522847498;

/// The least room a new page's content starts with.
constexpr qsizetype MinPageReserve = 4096;

/// Below this magnitude a double is exact to far better than a millionth of a thousandth, so
/// rounding its binary value to thousandths can only disagree with rounding its decimal form
/// right next to a half thousandth.
constexpr double FastNumberLimit = 1e6;
/// How close to a half thousandth the binary value must be to take the exact way; far above
/// the representation and multiplication errors below FastNumberLimit (about 1e-7).
constexpr double HalfThousandthMargin = 1e-4;

/// The most characters a written number takes: the 309 digits of the largest double and a sign
/// (a value with decimals is far shorter).
constexpr size_t MaxNumberLength = 320;

/// Writes a non-negative integer in decimal; returns the end.
char* WriteDigits(char* out, quint64 value) {
    char digits[20];
    char* const end = digits + sizeof digits;
    char* p = end;
    do {
        *--p = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    const size_t length = size_t(end - p);
    std::memcpy(out, p, length);
    return out + length;
}

/// The exact way for any value: the shortest decimal form, rounded digit by digit.
char* WritePdfNumberExact(char* out, double value) {
    if (!std::isfinite(value)) {
        *out = '0';
        return out + 1;
    }
    // The shortest decimal form that reads back as the value: rounding it, not the binary
    // value, gives what a person reading the number expects (2.0005 → 2.001).
    char digits[400]; // the smallest subnormal takes 326 characters before rounding
    const auto result =
        std::to_chars(digits, digits + sizeof digits, std::fabs(value), std::chars_format::fixed);
    int length = int(result.ptr - digits);
    int point = length;
    for (int i = 0; i < length; ++i)
        if (digits[i] == '.') {
            point = i;
            break;
        }
    if (length - point - 1 > 3) {
        const bool roundUp = digits[point + 4] >= '5';
        length = point + 4;
        if (roundUp) {
            int i = length - 1;
            for (; i >= 0; --i) {
                if (digits[i] == '.')
                    continue;
                if (digits[i] != '9') {
                    ++digits[i];
                    break;
                }
                digits[i] = '0';
            }
            if (i < 0) { // carried past the first digit: 999.9996 → 1000
                std::memmove(digits + 1, digits, size_t(length));
                digits[0] = '1';
                ++length;
                ++point;
            }
        }
    }
    if (point < length) {
        while (length > point + 1 && digits[length - 1] == '0')
            --length;
        if (length == point + 1)
            length = point;
    }
    bool zero = true;
    for (int i = 0; i < length && zero; ++i)
        zero = digits[i] == '0' || digits[i] == '.';
    if (value < 0 && !zero)
        *out++ = '-';
    std::memcpy(out, digits, size_t(length));
    return out + length;
}

/// Writes AppendPdfNumber's text into at least MaxNumberLength characters; returns the end.
char* WritePdfNumber(char* out, double value) {
    // Page coordinates and sizes are small. For them thousandths counted in binary round the
    // same way as the shortest decimal form, except next to a half thousandth, where the binary
    // value and its decimal form may lie on different sides of the half: those go the exact way.
    const double magnitude = std::fabs(value);
    if (!(magnitude < FastNumberLimit)) // NaN too
        return WritePdfNumberExact(out, value);
    const double scaled = magnitude * 1000;
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    if (std::fabs(fraction - 0.5) <= HalfThousandthMargin)
        return WritePdfNumberExact(out, value);
    const quint64 thousandths = quint64(whole) + (fraction > 0.5 ? 1 : 0);
    if (thousandths == 0) {
        *out = '0';
        return out + 1;
    }
    if (value < 0)
        *out++ = '-';
    out = WriteDigits(out, thousandths / 1000);
    const unsigned rest = unsigned(thousandths % 1000);
    if (rest != 0) {
        out[0] = '.';
        out[1] = char('0' + rest / 100);
        out[2] = char('0' + rest / 10 % 10);
        out[3] = char('0' + rest % 10);
        out += 4;
        while (out[-1] == '0')
            --out;
    }
    return out;
}

/// Writes drawing operators straight into the end of a page: each append to a QByteArray goes
/// through its general insertion code, which costs more than the few bytes it adds. The page is
/// opened up in blocks and cut back to what was written by Close; a writer left without Close
/// (an exception) leaves the page as it found it.
class TContentWriter {
public:
    TContentWriter(QByteArray& page, qsizetype expected)
        : FPage(page), FStart(page.size()), FLength(page.size()) {
        Room(expected);
    }
    ~TContentWriter() { FPage.resize(FClosed ? FLength : FStart); }
    TContentWriter(const TContentWriter&) = delete;
    TContentWriter& operator=(const TContentWriter&) = delete;

    TContentWriter& Number(double value) {
        Advance(WritePdfNumber(Room(MaxNumberLength), value));
        return *this;
    }
    TContentWriter& Integer(quint64 value) {
        Advance(WriteDigits(Room(20), value));
        return *this;
    }
    template <size_t N> TContentWriter& Text(const char (&text)[N]) {
        char* const out = Room(N - 1);
        std::memcpy(out, text, N - 1);
        Advance(out + N - 1);
        return *this;
    }
    /// Room for length characters at the end of what is written.
    char* Room(qsizetype length) {
        if (FPage.size() - FLength < length)
            FPage.resize(FLength + std::max(length, OpenBlock));
        return FPage.data() + FLength;
    }
    /// Marks what is written up to end as done.
    void Advance(const char* end) { FLength = end - FPage.constData(); }
    /// Keeps what is written.
    void Close() { FClosed = true; }

private:
    /// How far the page is opened at a time, enough for the operators of one drawing call.
    static constexpr qsizetype OpenBlock = 1024;

    QByteArray& FPage;
    qsizetype FStart;
    qsizetype FLength;
    bool FClosed = false;
};

} // namespace

void AppendPdfNumber(QByteArray& out, double value) {
    char text[MaxNumberLength];
    out.append(text, WritePdfNumber(text, value) - text);
}

void AppendPdfHex4(QByteArray& out, unsigned value) {
    static const char digits[] = "0123456789ABCDEF";
    const char hex[4] = {digits[(value >> 12) & 15], digits[(value >> 8) & 15],
                         digits[(value >> 4) & 15], digits[value & 15]};
    out.append(hex, 4);
}

QString FormatPdfNumber(double value) {
    QByteArray out;
    AppendPdfNumber(out, value);
    return QString::fromLatin1(out);
}

TPdfDocument::TPdfDocument(double Width, double Height) : FWidth(Width), FHeight(Height) {}

TPdfDocument::~TPdfDocument() {
    FPool.reset(); // no thread may still read a page, font or image
    FPages.clear();
    FImages.clear();
    FFonts.clear();
}

int TPdfDocument::NewPage() {
    // Pages of one document hold much the same amount of drawing: giving the new page the room
    // the fullest page so far needed spares it the copies of growing step by step. Room never
    // written is never touched, so it costs address space only.
    if (FPage >= 0)
        FPageRoom =
            std::max(FPageRoom, FPages[size_t(FPage)].size() + FPages[size_t(FPage)].size() / 8);
    FPages.emplace_back();
    FPages.back().reserve(std::max(MinPageReserve, FPageRoom));
    FPage = int(FPages.size()) - 1;
    FPages.back().append("0 g 0 G\n");
    return FPage;
}

void TPdfDocument::SelectPage(int Index) {
    if (Index < 0 || Index >= PageCount())
        throw EAppError(QStringLiteral("PDF page index out of range (%1)").arg(Index));
    FPage = Index;
}

void TPdfDocument::DropPagesFrom(int Count) {
    if (Count < 0 || Count > PageCount())
        throw EAppError(QStringLiteral("PDF page index out of range (%1)").arg(Count));
    FPages.resize(size_t(Count));
    if (FPageJobs.size() > FPages.size())
        FPageJobs.resize(FPages.size());
    FPage = Count - 1;
}

const QByteArray& TPdfDocument::PageContent(int Index) const {
    if (Index < 0 || Index >= PageCount())
        throw EAppError(QStringLiteral("PDF page index out of range (%1)").arg(Index));
    return FPages[size_t(Index)];
}

QByteArray& TPdfDocument::SelectedPage() {
    if (FPage < 0)
        throw EAppError(QStringLiteral("PDF page is not selected"));
    // A compression of the page as it was would no longer match it. The job keeps its own
    // reference to the old bytes, so drawing goes on in a copy, never under a running compressor.
    if (size_t(FPage) < FPageJobs.size())
        FPageJobs[size_t(FPage)].reset();
    return FPages[size_t(FPage)];
}

int TPdfDocument::RegisterFont(std::unique_ptr<TPdfFont> Font) {
    // Two routes may lead to one face (a shared fallback, or a family named two ways): the file
    // carries it once.
    for (size_t i = 0; i < FFonts.size(); ++i)
        if (FFonts[i]->Name == Font->Name)
            return int(i);
    FFonts.push_back(std::move(Font));
    return int(FFonts.size()) - 1;
}

TPdfDocument::TFontRoute& TPdfDocument::Route(const QString& Family, bool Bold, bool Italic) {
    // Layout asks for the same few faces for every character, mostly through one shared
    // string each: the same characters in memory need no comparison. Otherwise compare the
    // caller's family as given before building the font's name.
    for (const auto& route : FRoutes)
        if (route->Bold == Bold && route->Italic == Italic &&
            route->Family.constData() == Family.constData() &&
            route->Family.size() == Family.size())
            return *route;
    // Each family and style has one route at most, so the first that compares equal is it.
    for (const auto& route : FRoutes)
        if (route->Bold == Bold && route->Italic == Italic && route->Family == Family)
            return *route;
    auto route = std::make_unique<TFontRoute>();
    route->Family = Family;
    route->Bold = Bold;
    route->Italic = Italic;
    const QString name = PdfFontName(Family, Bold, Italic);
    int index = -1;
    for (size_t i = 0; i < FFonts.size() && index < 0; ++i)
        if (FFonts[i]->Name == name)
            index = int(i);
    if (index < 0)
        index = RegisterFont(std::make_unique<TPdfFont>(Family, Bold, Italic));
    route->Faces.push_back({Family, index, nullptr, true});
    for (const QString& fallback : FontFallbackChain(Family))
        route->Faces.push_back({fallback, -1, nullptr, false});
    route->Placeholder = {QStringLiteral("DejaVu Sans"), -1, nullptr, false};
    route->Bmp.assign(0x10000, 0);
    FRoutes.push_back(std::move(route));
    return *FRoutes.back();
}

TPdfFont* TPdfDocument::FaceFont(TFontRoute& Route, TRouteFace& Face) {
    if (!Face.Tried) {
        Face.Tried = true;
        Face.Waiting = TPdfFont::OpenFallback(Face.Family, Route.Bold, Route.Italic);
        // The chosen face may itself be a member of the chain on this machine: it serves there.
        const int chosen = Route.Faces.front().Index;
        if (Face.Waiting && Face.Waiting->FilePath() == FFonts[size_t(chosen)]->FilePath()) {
            Face.Waiting.reset();
            Face.Index = chosen;
        }
    }
    return Face.Index >= 0 ? FFonts[size_t(Face.Index)].get() : Face.Waiting.get();
}

quint32 TPdfDocument::FaceEntry(TFontRoute& Route, TRouteFace& Face, char32_t Code) {
    TPdfFont* font = FaceFont(Route, Face);
    if (font == nullptr || !font->Covers(Code))
        return 0;
    // The face may already be in the document through another route: the glyph is recorded in
    // the font the file carries.
    if (Face.Index < 0)
        Face.Index = RegisterFont(std::move(Face.Waiting));
    const int glyph = FFonts[size_t(Face.Index)]->Glyph(Code);
    return (quint32(Face.Index + 1) << 16) | quint32(glyph);
}

quint32 TPdfDocument::PlaceholderEntry(TFontRoute& Route, char32_t Code) {
    constexpr char32_t Box = 0x25A1;
    // "□" looks the same wherever it stands: from DejaVu Sans, also when the chain of the route
    // does not name it; from any face of the route on a machine without it.
    TRouteFace* dejaVu = &Route.Placeholder;
    for (TRouteFace& face : Route.Faces)
        if (face.Family.compare(Route.Placeholder.Family, Qt::CaseInsensitive) == 0)
            dejaVu = &face;
    quint32 entry = FaceEntry(Route, *dejaVu, Box);
    for (size_t i = 0; entry == 0 && i < Route.Faces.size(); ++i)
        entry = FaceEntry(Route, Route.Faces[i], Box);
    if (entry == 0)
        throw EUnsupportedCharacter(Code);
    return entry | RouteMissing;
}

quint32 TPdfDocument::ResolveEntry(TFontRoute& Route, char32_t Code) {
    quint32 entry = RouteInvisible;
    if (!IsInvisibleCharacter(Code)) {
        entry = 0;
        for (size_t i = 0; entry == 0 && i < Route.Faces.size(); ++i)
            entry = FaceEntry(Route, Route.Faces[i], Code);
        // Without a describer the character is an error, and nothing is remembered for it.
        if (entry == 0 && !FDescribeMissing)
            throw EUnsupportedCharacter(Code);
        if (entry == 0)
            entry = PlaceholderEntry(Route, Code);
    }
    if (Code < 0x10000)
        Route.Bmp[Code] = entry;
    else
        Route.Astral.emplace(Code, entry);
    return entry;
}

TMissingCharacterDescriber
TPdfDocument::SetMissingCharacterDescriber(TMissingCharacterDescriber Describer) {
    std::swap(FDescribeMissing, Describer);
    return Describer;
}

void TPdfDocument::ReportMissing(char32_t Code) {
    if (!FDescribeMissing)
        throw EUnsupportedCharacter(Code);
    const QString message = FDescribeMissing(Code);
    if (!message.isEmpty() && !FMissingSeen.contains(message)) {
        FMissingSeen.insert(message);
        FMissingWarnings << message;
    }
}

namespace {

/// The character starting at i (a surrogate pair is one) and its length in code units.
inline char32_t CodeAt(const QString& S, qsizetype i, qsizetype& Length) {
    const char16_t u = S[i].unicode();
    if (QChar::isHighSurrogate(u) && i + 1 < S.size() && S[i + 1].isLowSurrogate()) {
        Length = 2;
        return QChar::surrogateToUcs4(u, S[i + 1].unicode());
    }
    Length = 1;
    return u;
}

} // namespace

template <typename TUse>
void TPdfDocument::ForEachGlyph(TFontRoute& Route, const QString& S, TUse&& Use) {
    const qsizetype n = S.size();
    for (qsizetype i = 0; i < n;) {
        qsizetype length = 1;
        const char32_t code = CodeAt(S, i, length);
        quint32 entry = RouteEntry(Route, code);
        i += length;
        if (entry == RouteInvisible)
            continue;
        if (entry & RouteMissing) {
            ReportMissing(code);
            entry &= ~RouteMissing;
        }
        Use(entry >> 16, entry & 0xFFFF);
    }
}

double TPdfDocument::TextWidth(const QString& S, const QString& Family, double Size, bool Bold,
                               bool Italic) {
    TFontRoute& route = Route(Family, Bold, Italic);
    // Summed character by character in order, so that a growing prefix measures exactly the
    // sum of its characters' widths.
    double total = 0;
    ForEachGlyph(route, S, [&](quint32 font, quint32 glyph) {
        total += FFonts[font - 1]->GlyphWidth(int(glyph)) * Size / 1000.0;
    });
    return total;
}

void TPdfDocument::Text(double X, double Y, const QString& S, const QString& Family, double Size,
                        bool Bold, bool Italic) {
    if (S.isEmpty() || FDrawingSuspended)
        return;
    if (FScale != 1) {
        X *= FScale;
        Y *= FScale;
        Size *= FScale;
    }
    QByteArray& page = SelectedPage(); // refuse before a font is created for a page-less document
    TFontRoute& route = Route(Family, Bold, Italic);
    // A character without a glyph leaves the page as it was.
    TContentWriter out(page, 256 + S.size() * 4);
    static const char digits[] = "0123456789ABCDEF";
    quint32 open = 0; // the font index + 1 of the open run, 0 before the first
    ForEachGlyph(route, S, [&](quint32 font, quint32 glyph) {
        // A change of face inside the text continues where the previous run ended.
        if (font != open) {
            if (open == 0)
                out.Text("BT /F");
            else
                out.Text("> Tj /F");
            out.Integer(font - 1).Text(" ").Number(Size).Text(" Tf ");
            if (open == 0)
                out.Text("1 0 0 1 ").Number(X).Text(" ").Number(FHeight - Y - Size).Text(" Tm ");
            out.Text("<");
            open = font;
        }
        char* const hex = out.Room(4);
        hex[0] = digits[(glyph >> 12) & 15];
        hex[1] = digits[(glyph >> 8) & 15];
        hex[2] = digits[(glyph >> 4) & 15];
        hex[3] = digits[glyph & 15];
        out.Advance(hex + 4);
    });
    if (open == 0)
        return; // nothing visible
    out.Text("> Tj ET\n").Close();
}

void TPdfDocument::Line(double X1, double Y1, double X2, double Y2, double Thickness, double Gray) {
    if (FDrawingSuspended)
        return;
    if (FScale != 1) {
        X1 *= FScale;
        Y1 *= FScale;
        X2 *= FScale;
        Y2 *= FScale;
        Thickness *= FScale;
    }
    TContentWriter out(SelectedPage(), 256);
    // A shade is set for this line only, so that everything after it stays black.
    if (Gray > 0)
        out.Text("q ").Number(std::min(Gray, 1.0)).Text(" G ");
    out.Number(Thickness).Text(" w ").Number(X1).Text(" ").Number(FHeight - Y1).Text(" m ");
    out.Number(X2).Text(" ").Number(FHeight - Y2).Text(" l S");
    if (Gray > 0)
        out.Text(" Q");
    out.Text("\n").Close();
}

void TPdfDocument::Circle(double X, double Y, double Radius, bool Filled) {
    if (FDrawingSuspended)
        return;
    if (FScale != 1) {
        X *= FScale;
        Y *= FScale;
        Radius *= FScale;
    }
    const double r = Radius;
    const double k = r * BezierCircle;
    const double c = FHeight - Y;
    TContentWriter out(SelectedPage(), 256);
    if (!Filled)
        out.Text("0.5 w ");
    const auto step = [&out](std::initializer_list<double> values, const char(&op)[3]) {
        for (const double v : values)
            out.Number(v).Text(" ");
        out.Text(op);
    };
    step({X + r, c}, "m ");
    step({X + r, c + k, X + k, c + r, X, c + r}, "c ");
    step({X - k, c + r, X - r, c + k, X - r, c}, "c ");
    step({X - r, c - k, X - k, c - r, X, c - r}, "c ");
    step({X + k, c - r, X + r, c - k, X + r, c}, "c ");
    if (Filled)
        out.Text("h f\n");
    else
        out.Text("h S\n");
    out.Close();
}

void TPdfDocument::BitmapImage(double X, double Y, double Width, double Height,
                               const QImage& Bitmap) {
    if (Bitmap.isNull() || Bitmap.width() <= 0 || Bitmap.height() <= 0)
        throw EAppError(QStringLiteral("Invalid PDF bitmap"));
    if (qint64(Bitmap.width()) * qint64(Bitmap.height()) > MaxBitmapPixels)
        throw EAppError(Tr("Изображение для PDF слишком велико", "PDF bitmap is too large"));
    SelectedPage(); // refuse before the image is converted and registered

    QImage work;
    if (Bitmap.hasAlphaChannel()) {
        work = QImage(Bitmap.size(), QImage::Format_RGB888);
        if (work.isNull())
            throw EAppError(Tr("Изображение для PDF слишком велико", "PDF bitmap is too large"));
        work.fill(Qt::white);
        QPainter painter(&work);
        painter.drawImage(0, 0, Bitmap);
    } else {
        work = Bitmap.convertToFormat(QImage::Format_RGB888);
        if (work.isNull())
            throw EAppError(Tr("Изображение для PDF слишком велико", "PDF bitmap is too large"));
    }

    auto bitmap = std::make_unique<TPdfBitmap>();
    bitmap->Width = work.width();
    bitmap->Height = work.height();
    const qsizetype rowBytes = qsizetype(work.width()) * 3;
    if (work.bytesPerLine() == rowBytes) {
        // Rows without padding are the samples as the file wants them. The image is shared,
        // not copied, so a caller that paints on its own image afterwards gets a copy instead.
        bitmap->Storage = work;
        bitmap->Pixels = QByteArray::fromRawData(
            reinterpret_cast<const char*>(bitmap->Storage.constBits()), rowBytes * work.height());
    } else {
        bitmap->Pixels.resize(rowBytes * work.height());
        for (int y = 0; y < work.height(); ++y)
            std::memcpy(bitmap->Pixels.data() + rowBytes * y, work.constScanLine(y),
                        size_t(rowBytes));
    }
    work = QImage();

    TContentWriter out(SelectedPage(), 256);
    out.Text("q ").Number(Width).Text(" 0 0 ").Number(Height).Text(" ").Number(X).Text(" ");
    out.Number(FHeight - Y - Height).Text(" cm /Im").Integer(FImages.size()).Text(" Do Q\n");
    FImages.push_back(std::move(bitmap));
    out.Close();
}
