#include "pdf/PdfDocument.h"

#include "platform/AppError.h"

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

/// Appends a non-negative integer in decimal.
void AppendDigits(QByteArray& out, quint64 value) {
    char digits[20];
    char* const end = digits + sizeof digits;
    char* p = end;
    do {
        *--p = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    out.append(p, end - p);
}

/// The exact way for any value: the shortest decimal form, rounded digit by digit.
void AppendPdfNumberExact(QByteArray& out, double value) {
    if (!std::isfinite(value)) {
        out.append('0');
        return;
    }
    // The shortest decimal form that reads back as the value: rounding it, not the binary
    // value, gives what a person reading the number expects (2.0005 → 2.001).
    char digits[400];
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
        out.append('-');
    out.append(digits, length);
}

} // namespace

void AppendPdfNumber(QByteArray& out, double value) {
    // Page coordinates and sizes are small. For them thousandths counted in binary round the
    // same way as the shortest decimal form, except next to a half thousandth, where the binary
    // value and its decimal form may lie on different sides of the half: those go the exact way.
    const double magnitude = std::fabs(value);
    if (magnitude < FastNumberLimit) { // false for NaN
        const double scaled = magnitude * 1000;
        const double whole = std::floor(scaled);
        const double fraction = scaled - whole;
        if (std::fabs(fraction - 0.5) > HalfThousandthMargin) {
            const quint64 thousandths = quint64(whole) + (fraction > 0.5 ? 1 : 0);
            if (thousandths == 0) {
                out.append('0');
                return;
            }
            if (value < 0)
                out.append('-');
            AppendDigits(out, thousandths / 1000);
            const unsigned rest = unsigned(thousandths % 1000);
            if (rest != 0) {
                const char decimals[4] = {'.', char('0' + rest / 100), char('0' + rest / 10 % 10),
                                          char('0' + rest % 10)};
                qsizetype length = 4;
                while (decimals[length - 1] == '0')
                    --length;
                out.append(decimals, length);
            }
            return;
        }
    }
    AppendPdfNumberExact(out, value);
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
    FPages.clear();
    FImages.clear();
    FFonts.clear();
}

int TPdfDocument::NewPage() {
    // Pages of one document hold much the same amount of drawing: giving the new page the room
    // the last one needed spares it the copies and page faults of growing step by step.
    const qsizetype room =
        FPages.empty() ? MinPageReserve : std::max(MinPageReserve, FPages.back().size() + 64);
    FPages.emplace_back();
    FPages.back().reserve(room);
    FPage = int(FPages.size()) - 1;
    FPages.back().append("0 g 0 G\n");
    return FPage;
}

void TPdfDocument::SelectPage(int Index) {
    if (Index < 0 || Index >= PageCount())
        throw EAppError(QStringLiteral("PDF page index out of range (%1)").arg(Index));
    FPage = Index;
}

const QByteArray& TPdfDocument::PageContent(int Index) const {
    if (Index < 0 || Index >= PageCount())
        throw EAppError(QStringLiteral("PDF page index out of range (%1)").arg(Index));
    return FPages[size_t(Index)];
}

QByteArray& TPdfDocument::SelectedPage() {
    if (FPage < 0)
        throw EAppError(QStringLiteral("PDF page is not selected"));
    return FPages[size_t(FPage)];
}

int TPdfDocument::FontIndex(const QString& Family, bool Bold, bool Italic) {
    // Layout asks for the same few faces for every character: compare the caller's family as
    // given before building the font's name.
    for (const TFontKey& key : FFontKeys)
        if (key.Bold == Bold && key.Italic == Italic && key.Family == Family)
            return key.Index;
    const QString name = PdfFontName(Family, Bold, Italic);
    int index = -1;
    for (size_t i = 0; i < FFonts.size() && index < 0; ++i)
        if (FFonts[i]->Name == name)
            index = int(i);
    if (index < 0) {
        FFonts.push_back(std::make_unique<TPdfFont>(Family, Bold, Italic));
        index = int(FFonts.size()) - 1;
    }
    FFontKeys.push_back({Family, Bold, Italic, index});
    return index;
}

double TPdfDocument::TextWidth(const QString& S, const QString& Family, double Size, bool Bold,
                               bool Italic) {
    return FFonts[size_t(FontIndex(Family, Bold, Italic))]->Width(S, Size);
}

void TPdfDocument::Text(double X, double Y, const QString& S, const QString& Family, double Size,
                        bool Bold, bool Italic) {
    if (S.isEmpty())
        return;
    QByteArray& page = SelectedPage(); // refuse before a font is created for a page-less document
    const int index = FontIndex(Family, Bold, Italic);
    const qsizetype start = page.size();
    try {
        page.append("BT /F");
        AppendDigits(page, quint64(index));
        page.append(' ');
        AppendPdfNumber(page, Size);
        page.append(" Tf 1 0 0 1 ");
        AppendPdfNumber(page, X);
        page.append(' ');
        AppendPdfNumber(page, FHeight - Y - Size);
        page.append(" Tm <");
        FFonts[size_t(index)]->EncodeTo(page, S);
        page.append("> Tj ET\n");
    } catch (...) {
        page.truncate(start); // a character without a glyph leaves the page as it was
        throw;
    }
}

void TPdfDocument::Line(double X1, double Y1, double X2, double Y2, double Thickness) {
    QByteArray& page = SelectedPage();
    AppendPdfNumber(page, Thickness);
    page.append(" w ");
    AppendPdfNumber(page, X1);
    page.append(' ');
    AppendPdfNumber(page, FHeight - Y1);
    page.append(" m ");
    AppendPdfNumber(page, X2);
    page.append(' ');
    AppendPdfNumber(page, FHeight - Y2);
    page.append(" l S\n");
}

void TPdfDocument::Circle(double X, double Y, double Radius, bool Filled) {
    const double r = Radius;
    const double k = r * BezierCircle;
    const double c = FHeight - Y;
    QByteArray& page = SelectedPage();
    if (!Filled)
        page.append("0.5 w ");
    const auto step = [&page](std::initializer_list<double> values, const char* op) {
        for (const double v : values) {
            AppendPdfNumber(page, v);
            page.append(' ');
        }
        page.append(op).append(' ');
    };
    step({X + r, c}, "m");
    step({X + r, c + k, X + k, c + r, X, c + r}, "c");
    step({X - k, c + r, X - r, c + k, X - r, c}, "c");
    step({X - r, c - k, X - k, c - r, X, c - r}, "c");
    step({X + k, c - r, X + r, c - k, X + r, c}, "c");
    page.append(Filled ? "h f\n" : "h S\n");
}

void TPdfDocument::BitmapImage(double X, double Y, double Width, double Height,
                               const QImage& Bitmap) {
    if (Bitmap.isNull() || Bitmap.width() <= 0 || Bitmap.height() <= 0)
        throw EAppError(QStringLiteral("Invalid PDF bitmap"));
    if (qint64(Bitmap.width()) * qint64(Bitmap.height()) > MaxBitmapPixels)
        throw EAppError(QStringLiteral("PDF bitmap is too large"));
    SelectedPage(); // refuse before the image is converted and registered

    QImage work;
    if (Bitmap.hasAlphaChannel()) {
        work = QImage(Bitmap.size(), QImage::Format_RGB888);
        if (work.isNull())
            throw EAppError(QStringLiteral("PDF bitmap is too large"));
        work.fill(Qt::white);
        QPainter painter(&work);
        painter.drawImage(0, 0, Bitmap);
    } else {
        work = Bitmap.convertToFormat(QImage::Format_RGB888);
        if (work.isNull())
            throw EAppError(QStringLiteral("PDF bitmap is too large"));
    }

    auto bitmap = std::make_unique<TPdfBitmap>();
    bitmap->Width = work.width();
    bitmap->Height = work.height();
    const qsizetype rowBytes = qsizetype(work.width()) * 3;
    bitmap->Pixels.resize(rowBytes * work.height());
    for (int y = 0; y < work.height(); ++y)
        std::memcpy(bitmap->Pixels.data() + rowBytes * y, work.constScanLine(y), size_t(rowBytes));
    work = QImage();

    QByteArray line("q ");
    AppendPdfNumber(line, Width);
    line.append(" 0 0 ");
    AppendPdfNumber(line, Height);
    line.append(' ');
    AppendPdfNumber(line, X);
    line.append(' ');
    AppendPdfNumber(line, FHeight - Y - Height);
    line.append(" cm /Im");
    AppendDigits(line, FImages.size());
    line.append(" Do Q\n");
    FImages.push_back(std::move(bitmap));
    SelectedPage().append(line);
}
