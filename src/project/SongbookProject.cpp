#include "project/SongbookProject.h"

#include "language/AppLanguage.h"
#include "language/EnglishOrdinal.h"
#include "platform/AppError.h"
#include "platform/FileSystem.h"
#include "project/FileFailure.h"
#include "project/JsonParse.h"

#include <QStringDecoder>

#include <algorithm>

namespace {

// The largest legitimate project holds one cover image of at most 100 MiB of Base64 text (the
// cover image limit) plus its songs; a file well beyond that is refused before it is read, and
// parsing stays within memory.
constexpr qint64 kMaxProjectFileBytes = qint64(160) << 20;

// Stored books nest a handful of levels deep; the limit keeps hostile files from exhausting the
// stack of the recursive copy and writer.
constexpr int kMaxNesting = 512;

// A parsed value costs tens of bytes, so a file of nothing but tiny values would grow tenfold in
// memory. Real books hold far fewer values than this (about fifty a song).
constexpr qint64 kMaxValues = qint64(4) << 20;

/// The size of JSON text as the reader's limits count it.
struct TJsonMeasure {
    int Depth = 0;
    qint64 Values = 0;
};

[[noreturn]] void RaiseInvalidFile(TBookProblem problem = TBookProblem::Other) {
    throw EBookLoadError(Tr("Некорректный файл проекта.", "Invalid project file."), problem);
}

[[noreturn]] void RaiseMissingCoverOrSongs() {
    throw EBookLoadError(Tr("В файле отсутствуют обложка или список песен.",
                            "The file is missing its cover or song list."),
                         TBookProblem::Other);
}

/// Why text that did not parse is not a project: empty, not text, a project cut short (it
/// starts like one), or something else entirely.
TBookProblem UnparsedProblem(QByteArrayView text) {
    const QByteArrayView content = text.trimmed();
    if (content.isEmpty())
        return TBookProblem::Empty;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8.decode(text);
    if (utf8.hasError() || content.contains('\0'))
        return TBookProblem::NotText;
    return content.startsWith('{') ? TBookProblem::Damaged : TBookProblem::NotSongbook;
}

/// Scans the text outside strings: how deep its brackets nest and how many values it holds
/// (counted by their separators and openers). Reading and saving both measure with it, so that
/// what is saved is never refused when read.
TJsonMeasure MeasureStructure(QByteArrayView text) {
    TJsonMeasure measure;
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            measure.Depth = std::max(measure.Depth, ++depth);
            [[fallthrough]];
        case ',':
            ++measure.Values;
            break;
        case ']':
        case '}':
            --depth;
            break;
        default:
            break;
        }
    }
    return measure;
}

bool WithinLimits(const TJsonMeasure& measure) {
    return measure.Depth <= kMaxNesting && measure.Values <= kMaxValues;
}

bool StructureWithinLimits(QByteArrayView text) {
    return WithinLimits(MeasureStructure(text));
}

const TJson& EmptyObject() {
    static const TJson empty = TJson::object();
    return empty;
}

/// The "songs" array of an object, or nullptr when it is missing or not an array.
const TJson* FindSongs(const TJson& book) {
    if (!book.is_object())
        return nullptr;
    const auto it = book.find("songs");
    return it == book.end() || !it->is_array() ? nullptr : &*it;
}

} // namespace

TJson NewSong() {
    TJson song = TJson::object();
    song["title"] = JsonString(Tr("Новая песня", "New song"));
    song["authors"] = "";
    song["composer"] = "";
    song["sameAuthor"] = false;
    song["lyrics"] = "";
    song["keyIndex"] = kNewSongKeyIndex;
    song["notation"] = "H/B";
    song["compositionDate"] = "";
    song["diagramPlacement"] = "right";
    song["diagramWidthMM"] = 20;
    song["showBassNote"] = false;
    song["diagrams"] = TJson::object();
    song["customDiagrams"] = TJson::object();
    return song;
}

TJson NewBook() {
    TJson cover = TJson::object();
    cover["title"] = JsonString(Tr("Мой песенник", "My songbook"));
    cover["subtitle"] = "";
    cover["compiler"] = "";
    cover["placeYear"] = "";
    cover["font"] = "Segoe UI";
    cover["titleSize"] = 36;
    cover["alignment"] = 1;
    cover["duplexPrint"] = false;
    cover["styledSections"] = true;
    cover["imageMode"] = "text";
    cover["imageFit"] = "fit";
    cover["imageWidthPercent"] = 70;
    cover["imageData"] = "";
    cover["imageName"] = "";

    TJson book = TJson::object();
    book["format"] = kBookFormat;
    book["version"] = kBookVersion;
    book["cover"] = std::move(cover);
    book["songs"] = TJson::array({NewSong()});
    return book;
}

const TJson& BookSongs(const TJson& book) {
    const TJson* songs = FindSongs(book);
    if (!songs)
        RaiseMissingCoverOrSongs();
    return *songs;
}

TJson& BookSongs(TJson& book) {
    return const_cast<TJson&>(BookSongs(std::as_const(book)));
}

const TJson& BookCover(const TJson& book) {
    const TJson* cover = ReadObj(book, "cover");
    if (!cover)
        RaiseMissingCoverOrSongs();
    return *cover;
}

TJson& BookCover(TJson& book) {
    return const_cast<TJson&>(BookCover(std::as_const(book)));
}

TJson CloneJSON(const TJson& value) {
    return TJson(value);
}

namespace {

/// The text of project file bytes: without the byte order mark that files begin with.
QByteArrayView ProjectText(const QByteArray& bytes) {
    QByteArrayView text(bytes);
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    return text;
}

} // namespace

bool ParseBookTree(const QByteArray& bytes, TJson& root) {
    const QByteArrayView text = ProjectText(bytes);
    return StructureWithinLimits(text) &&
           ParseJsonText(std::string_view(text.data(), size_t(text.size())), root);
}

TJson ParseBookBytes(const QByteArray& bytes) {
    TJson root;
    if (!ParseBookTree(bytes, root)) {
        // Only a failure needs to know which of the two it was.
        const QByteArrayView text = ProjectText(bytes);
        if (!StructureWithinLimits(text))
            RaiseInvalidFile();
        RaiseInvalidFile(UnparsedProblem(text));
    }
    return BookFromTree(std::move(root));
}

TJson BookFromTree(TJson root) {
    if (!root.is_object())
        RaiseInvalidFile(TBookProblem::NotSongbook);

    if (ReadStr(root, "format") != QLatin1String(kBookFormat))
        throw EBookLoadError(Tr("Неизвестный формат проекта.", "Unknown project format."),
                             TBookProblem::Other);

    const int version = ReadInt(root, "version", 0);
    if (version == 1 || version == 2) {
        // An early file held one song at its root; it becomes the only song of a new book.
        TJson book = NewBook();
        TJson& songs = BookSongs(book);
        songs.clear();
        TJson song = std::move(root);
        if (!HasMember(song, "notation"))
            song["notation"] = "B/Bb"; // those files predate the H/B system
        songs.push_back(std::move(song));
        return book;
    }
    if (version == 3 || version == 4) {
        const TJson* songs = FindSongs(root);
        if (!ReadObj(root, "cover") || !songs)
            RaiseMissingCoverOrSongs();
        if (std::any_of(songs->begin(), songs->end(),
                        [](const TJson& s) { return !s.is_object(); }))
            throw EBookLoadError(Tr("Некорректная запись песни.", "Invalid song entry."),
                                 TBookProblem::Other);
        SetMember(root, "version", kBookVersion);
        return root;
    }
    throw EBookLoadError(Tr("Неподдерживаемая версия проекта.", "Unsupported project version."),
                         version > kBookVersion ? TBookProblem::Newer : TBookProblem::Other);
}

bool ReadBookTreeQuietly(const QString& path, TJson& root) {
    QByteArray bytes;
    return ReadWholeFileQuietly(path, kMaxProjectFileBytes, bytes).Kind == TFileReadError::None &&
           ParseBookTree(bytes, root);
}

TJson LoadBook(const QString& path) {
    QByteArray bytes;
    try {
        bytes = ReadWholeFile(path, kMaxProjectFileBytes);
    } catch (const EFileTooLarge&) {
        RaiseInvalidFile();
    }
    return ParseBookBytes(bytes);
}

QByteArray BookFileBytes(const TJson& book) {
    const std::string text = JsonText(book);
    QByteArray bytes;
    bytes.reserve(qsizetype(text.size()) + 3);
    bytes.append("\xEF\xBB\xBF", 3);
    bytes.append(text.data(), qsizetype(text.size()));
    return bytes;
}

void CheckBookFileOpens(const QByteArray& bytes) {
    const TJsonMeasure measure = MeasureStructure(ProjectText(bytes));
    if (bytes.size() <= kMaxProjectFileBytes && WithinLimits(measure))
        return;
    // Whole megabytes rounded up, so that a file just over the limit never reads as the limit.
    const qint64 megabytes = (qint64(bytes.size()) + (qint64(1) << 20) - 1) >> 20;
    throw EAppError(Tr("Песенник стал бы слишком большим, чтобы открыть его снова (%1 МБ / %2 "
                       "значений); ничего не сохранено.",
                       "The songbook would become too large to open again (%1 MB / %2 values); "
                       "nothing was saved.")
                        .arg(megabytes)
                        .arg(measure.Values));
}

void WriteBookFile(const QString& path, const TJson& book) {
    const QByteArray bytes = BookFileBytes(book);
    CheckBookFileOpens(bytes);
    WriteFileAtomically(path, bytes);
}

int CoverAlignment(const TJson& cover) {
    const int a = ReadInt(cover, "alignment", 1);
    return a >= 0 && a <= 2 ? a : 1;
}

QString CoverImageMode(const TJson& cover) {
    const QString mode = ReadStr(cover, "imageMode", QStringLiteral("text"));
    for (const char* known : {"text", "image", "illustration", "background"})
        if (mode == QLatin1String(known))
            return mode;
    return QStringLiteral("text");
}

QString CoverImageFit(const TJson& cover) {
    return ReadStr(cover, "imageFit") == QLatin1String("fill") ? QStringLiteral("fill")
                                                               : QStringLiteral("fit");
}

int CoverTitleSize(const TJson& cover) {
    return ReadInt(cover, "titleSize", 36);
}

int CoverImageWidthPercent(const TJson& cover) {
    return ReadInt(cover, "imageWidthPercent", 70);
}

int CoverImageWidthPercentClamped(const TJson& cover) {
    return std::clamp(CoverImageWidthPercent(cover), 20, 100);
}

QString CoverFont(const TJson& cover) {
    return ReadStr(cover, "font", QStringLiteral("Segoe UI"));
}

bool CoverDuplexPrint(const TJson& cover) {
    return ReadBool(cover, "duplexPrint", false);
}

namespace {

/// A cover option that only a JSON true turns on.
bool CoverOptionOn(const TJson& cover, const char* key) {
    if (!cover.is_object())
        return false;
    const auto it = cover.find(key);
    return it != cover.end() && it->is_boolean() && it->get<bool>();
}

/// Stores a cover option only while it is on, so that books which never use it keep exactly the
/// members older versions wrote.
void SetCoverOption(TJson& cover, const char* key, bool On) {
    if (On)
        SetMember(cover, key, TJson(true));
    else
        RemoveMember(cover, key);
}

} // namespace

bool CoverBookletPrint(const TJson& cover) {
    return CoverOptionOn(cover, "bookletPrint");
}

void SetCoverBookletPrint(TJson& cover, bool On) {
    SetCoverOption(cover, "bookletPrint", On);
}

bool CoverCompactLayout(const TJson& cover) {
    return CoverOptionOn(cover, "compactLayout");
}

void SetCoverCompactLayout(TJson& cover, bool On) {
    SetCoverOption(cover, "compactLayout", On);
}

bool CoverSpreadLayout(const TJson& cover) {
    return CoverOptionOn(cover, "spreadLayout");
}

void SetCoverSpreadLayout(TJson& cover, bool On) {
    SetCoverOption(cover, "spreadLayout", On);
}

bool CoverStyledSections(const TJson& cover) {
    return CoverOptionOn(cover, "styledSections");
}

void SetCoverStyledSections(TJson& cover, bool On) {
    SetCoverOption(cover, "styledSections", On);
}

bool CoverLyricsOnly(const TJson& cover) {
    return CoverOptionOn(cover, "lyricsOnly");
}

void SetCoverLyricsOnly(TJson& cover, bool On) {
    SetCoverOption(cover, "lyricsOnly", On);
}

bool CoverAlphabeticalIndex(const TJson& cover) {
    return CoverOptionOn(cover, "alphabeticalIndex");
}

void SetCoverAlphabeticalIndex(TJson& cover, bool On) {
    SetCoverOption(cover, "alphabeticalIndex", On);
}

int SongKeyIndex(const TJson& song) {
    const int k = ReadInt(song, "keyIndex", 21);
    return k >= 0 && k <= 23 ? k : 21;
}

QString SongNotation(const TJson& song) {
    return ReadStr(song, "notation", QStringLiteral("H/B")) == QLatin1String("H/B")
               ? QStringLiteral("H/B")
               : QStringLiteral("B/Bb");
}

bool SongUseH(const TJson& song) {
    return SongNotation(song) == QLatin1String("H/B");
}

QString SongDiagramPlacement(const TJson& song) {
    const QString p = ReadStr(song, "diagramPlacement", QStringLiteral("bottom"));
    for (const char* known : {"left", "right", "bottom", "hidden"})
        if (p == QLatin1String(known))
            return p;
    return QStringLiteral("bottom");
}

int SongDiagramWidthMM(const TJson& song) {
    return ReadInt(song, "diagramWidthMM", 20);
}

int SongDiagramWidthMMClamped(const TJson& song) {
    return std::clamp(SongDiagramWidthMM(song), 14, 30);
}

bool SongShowBassNote(const TJson& song) {
    return ReadBool(song, "showBassNote", false);
}

bool SongSameAuthor(const TJson& song) {
    return ReadBool(song, "sameAuthor", false);
}

const TJson& SongDiagrams(const TJson& song) {
    const TJson* d = ReadObj(song, "diagrams");
    return d ? *d : EmptyObject();
}

const TJson& SongCustomDiagrams(const TJson& song) {
    const TJson* d = ReadObj(song, "customDiagrams");
    return d ? *d : EmptyObject();
}

int SongCapo(const TJson& song) {
    // A Boolean is no fret, although number members otherwise read true as 1.
    if (!HasMember(song, "capo") || song.at("capo").is_boolean())
        return 0;
    const int fret = ReadInt(song, "capo", 0);
    return fret >= 0 && fret <= kMaxCapoFret ? fret : 0;
}

void SetSongCapo(TJson& song, int fret) {
    if (fret >= 1 && fret <= kMaxCapoFret)
        SetMember(song, "capo", TJson(fret));
    else
        RemoveMember(song, "capo");
}

QString CapoLine(int fret) {
    if (fret < 1 || fret > kMaxCapoFret)
        return QString();
    return Tr(QStringLiteral("Каподастр: %1-й лад").arg(fret),
              QStringLiteral("Capo: %1 fret").arg(EnglishOrdinal(fret)));
}
