/*
 * Decides which folders and proofs the explorer lists for its open folder, search text and
 * category. A proof must first lie in the open folder and hold the search text in its title or
 * file name; with the category "all" that is enough. Otherwise the layout's own lists of words and
 * endings set three independent flags, from which byCategory gives the answer. Names and texts are
 * compared as lower-case copies, so the lists must be written in lower case.
 */
#include "notarisation/hub/hub_filter.h"

#include <initializer_list>

namespace quorvantis::notarisation {

namespace {

using Words = std::initializer_list<const char*>;

bool endsWithAny(const QString& text, Words endings) {
    for (const char* ending : endings) {
        if (text.endsWith(QString::fromUtf8(ending))) {
            return true;
        }
    }
    return false;
}

// Anywhere in the text, also inside a longer word ("son" in "maison").
bool containsAny(const QString& text, Words words) {
    // Read as UTF-8 because of "vidéo"; Latin-1 would turn its é into two characters.
    for (const char* word : words) {
        if (text.contains(QString::fromUtf8(word))) {
            return true;
        }
    }
    return false;
}

// More than one can be set: "photo.mp4" is a photo by word and a video by ending, and shows under
// both categories.
struct Flags {
    bool photo;
    bool video;
    bool audio;
};

bool inFolderAndFound(const NotarisationRecord& record, const HubFilter& filter) {
    // Proofs in subfolders do not pass, even when the search text matches them.
    if (record.directoryId != filter.currentFolderId) {
        return false;
    }
    const QString q = filter.searchQuery.toLower();
    // An empty search is contained in every text, so it needs no case of its own.
    return record.title.toLower().contains(q) || record.fileName.toLower().contains(q);
}

bool byCategory(const QString& category, const Flags& flags) {
    if (category == QLatin1String("photo")) {
        return flags.photo;
    }
    if (category == QLatin1String("video")) {
        return flags.video;
    }
    if (category == QLatin1String("audio")) {
        return flags.audio;
    }
    if (category == QLatin1String("document")) {
        return !flags.photo && !flags.video && !flags.audio;
    }
    // An unknown category narrows nothing, rather than emptying the list.
    return true;
}

} // namespace

bool HubFilter::showsFolder(const LocalDirectory& folder) const {
    return folder.parentId == currentFolderId &&
           (searchQuery.isEmpty() || folder.name.toLower().contains(searchQuery.toLower()));
}

bool HubFilter::matchesHubFilter(const NotarisationRecord& record) const {
    if (!inFolderAndFound(record, *this)) {
        return false;
    }
    if (selectedCategory == QLatin1String("all")) {
        return true;
    }
    const QString f = record.fileName.toLower();
    const QString t = record.title.toLower();
    const QString d = record.description.toLower();
    const auto inTitleOrDescription = [&t, &d](Words words) {
        return containsAny(t, words) || containsAny(d, words);
    };
    // In the order of Flags: photo, video, audio. "comparaison.pdf" counts as audio because it
    // holds "son", so "document" leaves it out.
    const Flags flags{
        endsWithAny(f, {".jpg", ".jpeg", ".png", ".heic", ".heif", ".gif"}) ||
            containsAny(f, {"photo", "image"}) || inTitleOrDescription({"photo", "image"}),
        endsWithAny(f, {".mp4", ".mov", ".avi", ".mkv", ".3gp", ".webm"}) ||
            containsAny(f, {"video", "vidéo"}) || inTitleOrDescription({"video", "vidéo"}),
        endsWithAny(f, {".m4a", ".mp3", ".wav", ".caf", ".aac", ".ogg", ".flac"}) ||
            containsAny(f, {"audio", "vocal", "dictaphone", "son", "voice", "recording"}) ||
            inTitleOrDescription({"audio", "vocal", "dictaphone", "son", "voice", "enregistrement"}),
    };
    return byCategory(selectedCategory, flags);
}

bool HubFilter::matchesHubDesktopFilter(const NotarisationRecord& record) const {
    if (!inFolderAndFound(record, *this)) {
        return false;
    }
    if (selectedCategory == QLatin1String("all")) {
        return true;
    }
    const QString f = record.fileName.toLower();
    const QString t = record.title.toLower();
    const QString d = record.description.toLower();
    const auto anyContains = [&](Words words) {
        return containsAny(f, words) || containsAny(t, words) || containsAny(d, words);
    };
    // The same order of flags. "memo.flac" without a listed word in its texts is a document here,
    // but audio in matchesHubFilter.
    const Flags flags{
        endsWithAny(f, {".jpg", ".jpeg", ".png", ".heic"}) || anyContains({"photo", "image"}),
        endsWithAny(f, {".mp4", ".mov", ".avi"}) || anyContains({"video", "vidéo"}),
        endsWithAny(f, {".m4a", ".mp3", ".wav"}) || anyContains({"audio", "vocal"}),
    };
    return byCategory(selectedCategory, flags);
}

} // namespace quorvantis::notarisation
