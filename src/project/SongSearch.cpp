// Song search: folded texts of songs and the filter over them.
#include "project/SongSearch.h"

#include "music/LyricText.h"
#include "music/MusicTheory.h"
#include "project/SongbookProject.h"

QString FoldSearchText(const QString& Text) {
    QString folded = Text.toCaseFolded();
    folded.replace(QChar(0x0451), QChar(0x0435)); // ё → е; "Ё" is folded to "ё" above
    return folded;
}

QString SongSearchText(const TJson& Song) {
    QString text = ReadStr(Song, "title") + u'\n' + ReadStr(Song, "authors");
    // With one author for words and music the composer field is not shown and may hold old text.
    if (!SongSameAuthor(Song))
        text += u'\n' + ReadStr(Song, "composer");
    text += u'\n' + LyricsWithoutChords(ReadStr(Song, "lyrics"));
    return FoldSearchText(text);
}

std::vector<QString> BookSearchTexts(const TJson& Book) {
    std::vector<QString> texts;
    const TJson& songs = BookSongs(Book);
    texts.reserve(songs.size());
    for (const TJson& song : songs)
        texts.push_back(SongSearchText(song));
    return texts;
}

namespace {

/// The stored members a song's search text depends on, each with its length in front, so that
/// two different songs never give the same key.
std::string SearchMembersKey(const TJson& Song) {
    std::string key;
    for (const char* name : {"title", "authors", "sameAuthor", "composer", "lyrics"}) {
        const auto it = Song.is_object() ? Song.find(name) : Song.end();
        const std::string part = it == Song.end()  ? std::string()
                                 : it->is_string() ? it->get_ref<const std::string&>()
                                                   : it->dump();
        key += std::to_string(part.size());
        key += ':';
        key += part;
    }
    return key;
}

} // namespace

void TSongSearchCache::Update(const TJson& Book) {
    const TJson& songs = BookSongs(Book);
    std::unordered_map<std::string, QString> kept;
    kept.reserve(songs.size());
    FTexts.clear();
    FTexts.reserve(songs.size());
    for (const TJson& song : songs) {
        std::string key = SearchMembersKey(song);
        auto found = kept.find(key);
        if (found == kept.end()) {
            auto old = FByMembers.find(key);
            QString text = old != FByMembers.end() ? std::move(old->second) : SongSearchText(song);
            found = kept.emplace(std::move(key), std::move(text)).first;
        }
        FTexts.push_back(found->second);
    }
    // Songs no longer in the book are forgotten.
    FByMembers = std::move(kept);
}

std::vector<int> MatchingSongs(const std::vector<QString>& SearchTexts, const QString& Query) {
    const QString query = FoldSearchText(TrimBlank(Query));
    std::vector<int> found;
    found.reserve(SearchTexts.size());
    for (size_t i = 0; i < SearchTexts.size(); ++i)
        if (query.isEmpty() || SearchTexts[i].contains(query))
            found.push_back(int(i));
    return found;
}
