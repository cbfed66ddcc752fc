#include "tags/tags.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <new>
#include <string>

#include "core/editor.h"
#include "edit/motion.h"
#include "edit/word_chars.h"
#include "file/file_commands.h"
#include "input/reply.h"
#include "search/pattern.h"
#include "search/replace.h"
#include "term/memory.h"
#include "text/buffer.h"
#include "text/buffer_commands.h"
#include "text/line.h"
#include "text/utf8.h"
#include "window/window.h"

namespace {

constexpr int kLinePiece = 255;     // characters of a tags line that are read
constexpr int kSearchTextMax = 64;  // characters of a cleaned search text
constexpr const char* kMalformed = "[Malformed tag entry for '%s']";

TagState& tags() { return ed->tags; }

// The index slot of an entry's first character; -1 for none.
int slot_of(int c) {
    if (c == '_') return 0;
    if (c >= 'A' && c <= 'Z') return 1 + c - 'A';
    if (c >= 'a' && c <= 'z') return 27 + c - 'a';
    return -1;
}

// Reads the next line of fp into buf (kLinePiece + 1 bytes), its newline
// and any carriage returns before it dropped. The rest of a longer line is
// passed over, so that a piece of it never poses as an entry. The bytes
// taken from the file; 0 at its end.
long read_tag_line(std::FILE* fp, char* buf) {
    long taken = 0;
    int n = 0;
    int c;
    while ((c = getc_unlocked(fp)) != EOF) {
        ++taken;
        if (c == '\n') break;
        if (n < kLinePiece) buf[n++] = static_cast<char>(c);
    }
    while (n > 0 && buf[n - 1] == '\r') --n;
    buf[n] = '\0';
    return taken;
}

// Opens a tags file for reading. Only a regular file will do: opening does
// not wait (a FIFO of that name cannot hang the editor), and the descriptor
// is not handed on to shell commands.
std::FILE* open_tags_file(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* fp = ::fdopen(fd, "r");
    if (fp == nullptr) ::close(fd);
    return fp;
}

void copy_text(char* to, const char* from, size_t size) {
    size_t n = std::strlen(from);
    if (n > size - 1) n = size - 1;
    std::memcpy(to, from, n);
    to[n] = '\0';
}

// Two spellings of a file name that differ only by leading "./" name the
// same file.
const char* without_dot_slash(const char* p) {
    while (p[0] == '.' && p[1] == '/') p += 2;
    return p;
}

bool same_file(const char* a, const char* b) { return std::strcmp(without_dot_slash(a), without_dot_slash(b)) == 0; }

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// An entry split into its file name and its search text: the name, blanks,
// the file name, blanks, and the rest of the line. False when a part is
// missing.
bool split_entry(const char* line, std::string* file, std::string* text) {
    const char* p = line;
    while (is_blank(*p)) ++p;
    while (*p != '\0' && !is_blank(*p)) ++p;
    while (is_blank(*p)) ++p;
    const char* file_start = p;
    while (*p != '\0' && !is_blank(*p)) ++p;
    file->assign(file_start, p);
    while (is_blank(*p)) ++p;
    text->assign(p);
    return !file->empty() && !text->empty();
}

// Universal-ctags writes extension fields after the search text, behind
// ';"'. A pattern ends at the unescaped delimiter that ';"' follows, so a
// ';"' inside the defining line is kept; another address (a line number)
// ends at the first ';"'. A text without them is left as it is.
void drop_extension_fields(std::string* text) {
    char delimiter = (*text)[0];
    if (delimiter == '/' || delimiter == '?') {
        for (size_t i = 1; i < text->size(); ++i) {
            if ((*text)[i] == '\\') {
                ++i;
            } else if ((*text)[i] == delimiter && text->compare(i + 1, 2, ";\"") == 0) {
                text->resize(i + 1);
                return;
            }
        }
        return;
    }
    size_t fields = text->find(";\"");
    if (fields != std::string::npos) text->resize(fields);
}

// The text to look for: the search text without its first two characters
// ("/^"), its last one ("/") and a "$" before that; a backslash escapes the
// next character. At most kSearchTextMax characters.
std::string clean_search_text(const std::string& raw) {
    if (raw.size() <= 3) return "";
    std::string inner = raw.substr(2, raw.size() - 3);
    if (!inner.empty() && inner.back() == '$') inner.pop_back();
    std::string out;
    for (size_t i = 0; i < inner.size() && out.size() < kSearchTextMax; ++i) {
        if (inner[i] == '\\' && ++i == inner.size()) break;
        out += inner[i];
    }
    return out;
}

// Looks for text forward from the point as plain text in the current
// buffer's case mode, the point at the start of the match.
int find_plain(const char* text) {
    SearchState& s = ed->search;
    copy_text(s.pattern, text, sizeof s.pattern);
    build_skip_tables();
    return scan_for_match(plain_pattern(Direction::forward), Direction::forward, false, 1);
}

// Searches the current buffer from its first line for the cleaned search
// text (*found says whether it was there), then for the word from there.
// The search pattern, the compiled patterns and the buffer's modes are the
// user's again afterwards: the lookup searches EXACT and never MAGIC,
// whatever the buffer says.
int find_definition(const std::string& text, const char* word, bool* found) {
    SearchState& s = ed->search;
    Buffer* bp = curbp();
    int32_t modes = bp->modes;
    char saved[sizeof s.pattern];
    std::memcpy(saved, s.pattern, sizeof saved);

    goto_line_number(1);
    bp->modes = (modes | Mode::exact) & ~Mode::magic;
    clear_pattern();
    clear_replacement();
    int status = find_plain(text.c_str());
    *found = status == TRUE;
    if (*found) status = find_plain(word);

    bp->modes = modes;
    std::memcpy(s.pattern, saved, sizeof saved);
    build_skip_tables();
    return status;
}

int tag_word_status() {
    if (ed->core.restricted) return refuse_restricted();
    if (lookup() != TRUE) return FALSE;
    TagFile* tf = tags().current;

    // The word the point is in, from its start; the point stays.
    const Window* wp = curwp();
    if (in_word()) {
        const Line* lp = wp->pos.dot_line;
        const char* text = lp->text();
        int start = wp->pos.dot_offset;
        // Whole characters: in UTF-8 mode a multi-byte letter is part of
        // the word, and the word is never cut inside one.
        while (start > 0) {
            int before = prev_char_offset(text, lp->used, start);
            if (!is_word_char_at(text, lp->used, before)) break;
            start = before;
        }
        int n = 0;
        while (start + n < lp->used && is_word_char_at(text, lp->used, start + n)) {
            int next = next_char_offset(text, lp->used, start + n) - start;
            if (next > kTagWordMax) break;
            std::memcpy(tf->word + n, text + start + n, static_cast<size_t>(next - n));
            n = next;
        }
        tf->word[n] = '\0';
    } else {
        char typed[kTagWordMax + 1];
        if (reply("Word to tag: ", typed, sizeof typed) != TRUE) return FALSE;
        copy_text(tf->word, typed, sizeof tf->word);
    }

    fix_index();
    int slot = slot_of(static_cast<unsigned char>(tf->word[0]));
    if (slot < 0 || tf->index[slot] < 0) {
        write_message("[No tag entry for '%s' found]", static_cast<const char*>(tf->word));
        return FALSE;
    }
    std::fseek(tf->file, tf->index[slot], SEEK_SET);
    copy_text(tf->return_file, curbp()->file_name, sizeof tf->return_file);
    tags().start_marked = false;
    return tagger("[No tag entry for '%s' found]");
}

}  // namespace

TagState::~TagState() {
    while (list != nullptr) {
        TagFile* next = list->next;
        if (list->file != nullptr) std::fclose(list->file);
        release(list);
        list = next;
    }
}

int lookup() {
    TagState& ts = tags();
    const char* name = curbp()->file_name;
    char dir[kTagDirSize];
    const char* slash = std::strrchr(name, '/');
    if (slash == nullptr) {
        copy_text(dir, ".", sizeof dir);
    } else {
        size_t len = static_cast<size_t>(slash - name);
        if (len > sizeof dir - 2) len = sizeof dir - 2;
        std::memcpy(dir, name, len);
        dir[len] = '\0';
    }
    std::strcat(dir, "/");

    for (TagFile* tf = ts.list; tf != nullptr; tf = tf->next) {
        if (std::strcmp(tf->dir, dir) == 0) {
            ts.current = tf;
            return TRUE;
        }
    }

    void* mem = allocate(sizeof(TagFile));
    if (mem == nullptr) {
        write_message("[OUT OF MEMORY]");
        return FALSE;
    }
    std::FILE* fp = open_tags_file(std::string(dir) + "tags");
    if (fp == nullptr) {
        release(mem);
        write_message("[Sorry, can't find any 'tags']");
        return FALSE;
    }
    auto* tf = new (mem) TagFile{};
    tf->next = ts.list;
    copy_text(tf->dir, dir, sizeof tf->dir);
    tf->file = fp;
    copy_text(tf->return_file, name, sizeof tf->return_file);
    tf->indexed = 0;
    for (int32_t& slot : tf->index) slot = -1;
    ts.list = tf;
    ts.current = tf;
    return TRUE;
}

void fix_index() {
    TagFile* tf = tags().current;
    if (tf == nullptr || tf->indexed != 0) return;
    write_message("[Indexing 'tags' file, please wait...]");
    std::rewind(tf->file);
    char line[kLinePiece + 1];
    long offset = 0;
    int previous = -1;
    for (;;) {
        long taken = read_tag_line(tf->file, line);
        if (taken == 0 || offset > INT32_MAX) break;
        int slot = slot_of(static_cast<unsigned char>(line[0]));
        if (slot != previous && slot >= 0) tf->index[slot] = static_cast<int32_t>(offset);
        previous = slot;
        offset += taken;
    }
    tf->indexed = 1;
}

int tagger(MessageFormat<const char*> no_entry) {
    TagState& ts = tags();
    TagFile* tf = ts.current;
    const char* word = tf->word;
    write_message("[Tagging '%s'...]", word);

    // Entries are sorted: the first line that does not sort before the word
    // is its entry, or there is none.
    size_t len = std::strlen(word);
    char line[kLinePiece + 1];
    bool found = false;
    while (read_tag_line(tf->file, line) > 0) {
        int order = std::strncmp(line, word, len);
        if (order > 0) break;
        if (order == 0) {
            found = line[len] == '\t';
            break;
        }
    }
    if (!found) {
        write_message<const char*>(no_entry, word);
        return FALSE;
    }

    std::string path;
    std::string raw;
    if (!split_entry(line, &path, &raw)) {
        write_message(kMalformed, word);
        return FALSE;
    }
    drop_extension_fields(&raw);
    if (raw.size() > kPatternMax) raw.resize(kPatternMax);
    std::string text = clean_search_text(raw);
    // A relative name is relative to the tags file's directory, also one
    // that climbs out of it.
    if (path[0] != '/' && std::strcmp(tf->dir, "./") != 0) path = tf->dir + path;
    if (text.empty() || path.size() >= kFileNameSize) {
        write_message(kMalformed, word);
        return FALSE;
    }

    Buffer* from = curbp();
    bool switched = false;
    if (!same_file(path.c_str(), from->file_name)) {
        if (getfile(path.c_str()) != TRUE) return FALSE;
        switched = true;
    }
    Window* wp = curwp();
    Line* was_line = wp->pos.dot_line;
    int16_t was_offset = wp->pos.dot_offset;
    // In the file where the lookup started, mark 0 keeps the way back; the
    // point there is still that place (a visit from elsewhere brings back
    // the point the buffer was left with).
    if (same_file(path.c_str(), tf->return_file) && !ts.start_marked) {
        set_mark(false, 0);
        ts.start_marked = true;
    }

    bool defined = false;
    int status = find_definition(text, word, &defined);
    if (status == FALSE && !defined) {
        wp->pos.dot_line = was_line;
        wp->pos.dot_offset = was_offset;
        wp->flags |= Hint::move;
        if (switched) switch_buffer(from);
        write_message("[Failed to tag '%s']", word);
        return FALSE;
    }
    return status;
}

int tag_word(bool, int) {
    int s = tag_word_status();
    tags().last_lookup = s == TRUE;
    return s;
}

int re_tag_word(bool, int) {
    if (ed->core.restricted) return refuse_restricted();
    const TagState& ts = tags();
    if (ts.current == nullptr || ts.current->return_file[0] == '\0' || !ts.last_lookup) return FALSE;
    return tagger("[No additional tag entry for '%s' found]");
}

int back_from_tag_word(bool, int) {
    if (ed->core.restricted) return refuse_restricted();
    TagState& ts = tags();
    TagFile* tf = ts.current;
    if (tf == nullptr || tf->return_file[0] == '\0') return TRUE;
    int s = TRUE;
    if (!same_file(tf->return_file, curbp()->file_name)) s = getfile(tf->return_file);
    if (s == TRUE && ts.start_marked) exchange_point_and_mark(false, 0);
    tf->return_file[0] = '\0';
    ts.start_marked = false;
    return s;
}
