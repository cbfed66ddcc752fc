// The file commands with real files, each case in a directory of its own.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <cstring>
#include <string>

#include "file/file_commands.h"
#include "scenario.h"
#include "temp_dir.h"
#include "text/buffer.h"
#include "text/line.h"
#include "window/window.h"

namespace {

// Drives the file commands of the editor against real files, some through typed keys and some by
// direct calls to getfile, save_file, readin, writeout and showfiles. The tests build their files
// in a TempDir, start a TestEditor, run the command, and then compare the buffer's text, flags and
// name, the last message and the bytes on disk. The helpers here act on the current buffer, so a
// command that switches buffers also changes what they look at. Cases that depend on permission
// bits or a size limit run through run_as_nobody and report the failed step as a number.
void name_file(const std::string& path) { std::snprintf(curbp()->file_name, kFileNameSize, "%s", path.c_str()); }

bool changed() { return (curbp()->flags & BufferFlag::changed) != 0; }

TEST(FindFile, ReadsTheFileWithItsSummary) {
    // An empty file counts as 0 and still takes the singular "line". In the last case the file has
    // no final newline, yet the buffer's text shows one after "c", since a buffer holds lines and
    // not the bytes between them.
    const struct {
        const char* name;
        const char* bytes;
        const char* text;
        const char* message;
    } cases[] = {
        {"empty_file", "", "|", "[Read 0 line]"},
        {"one_line", "only\n", "|only\n", "[Read 1 line]"},
        {"three_lines_no_final_newline", "a\nb\nc", "|a\nb\nc\n", "[Read 3 lines]"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        write_bytes(dir.file("f.txt"), c.bytes);
        TestEditor t;
        t.type("^X^F " + dir.file("f.txt") + " RET");
        EXPECT_STREQ(curbp()->name, "f.txt") << c.name;
        EXPECT_EQ(t.text_with_point(), c.text) << c.name;
        EXPECT_EQ(t.last_message(), c.message) << c.name;
        EXPECT_FALSE(changed()) << c.name;
        EXPECT_EQ(curbp()->modes & Mode::view, 0) << c.name;
    }
}

TEST(FindFile, AMissingFileMakesANamedEmptyBuffer) {
    TempDir dir;
    TestEditor t;
    // FALSE here does not mean that no buffer was made: the checks below find one current, named
    // after the last part of the path and tied to the full path.
    EXPECT_EQ(getfile(dir.file("new.c").c_str()), FALSE);
    EXPECT_EQ(t.last_message(), "[New file]");
    EXPECT_STREQ(curbp()->name, "new.c");
    EXPECT_EQ(std::string(curbp()->file_name), dir.file("new.c"));
}

TEST(FindFile, AVisitedFileIsTheOldBufferAndIsNotReadAgain) {
    TempDir dir;
    write_bytes(dir.file("a.c"), "first\n");
    TestEditor t;
    t.type("^X^F " + dir.file("a.c") + " RET");
    // The file is rewritten behind the editor's back, so the text tells whether the second visit
    // read it again: "first" means the buffer in memory was reused.
    write_bytes(dir.file("a.c"), "second\n");
    t.type("^X b main RET ^X^F " + dir.file("a.c") + " RET");
    EXPECT_STREQ(curbp()->name, "a.c");
    EXPECT_EQ(t.last_message(), "[Old buffer]");
    EXPECT_EQ(t.text(), "first\n");
}

TEST(FindFile, ANameClashAsksForAnotherBufferName) {
    TempDir dir;
    ::mkdir(dir.file("x").c_str(), 0755);
    write_bytes(dir.file("a.c"), "one\n");
    write_bytes(dir.file("x/a.c"), "two\n");
    TestEditor t;
    t.type("^X^F " + dir.file("a.c") + " RET");
    // Return alone takes the proposed name.
    t.type("^X^F " + dir.file("x/a.c") + " RET RET");
    // The proposal is the taken name with a digit after it: "a.c" belongs to the first file, so
    // the second becomes "a.c0".
    EXPECT_STREQ(curbp()->name, "a.c0");
    EXPECT_EQ(t.text(), "two\n");
    ::mkdir(dir.file("y").c_str(), 0755);
    write_bytes(dir.file("y/a.c"), "three\n");
    // The same clash a third time, now answered with a name of the user's own instead of a bare
    // Return.
    t.type("^X^F " + dir.file("y/a.c") + " RET mine RET");
    EXPECT_STREQ(curbp()->name, "mine");
}

TEST(FindFile, AReadOnlyFileOpensInViewMode) {
    TempDir dir;
    write_bytes(dir.file("ro.txt"), "look\n");
    ::chmod(dir.file("ro.txt").c_str(), 0444);
    // Root may write to a file whatever its mode, so 0444 would prove nothing there. The result is
    // 0 for success, or the number of the step that failed: 1 for the read, 2 for the mode, 3 for
    // a key that changed the text.
    int result = run_as_nobody([&] {
        TestEditor t;
        if (getfile(dir.file("ro.txt").c_str()) != TRUE) return 1;
        if ((curbp()->modes & Mode::view) == 0) return 2;
        t.type("x");
        return t.text() == "look\n" ? 0 : 3;
    });
    EXPECT_EQ(result, 0);
}

TEST(ViewFile, PutsTheBufferInViewModeAndChangeFileNameTakesItOut) {
    TempDir dir;
    write_bytes(dir.file("v.txt"), "v\n");
    TestEditor t;
    t.type("^X^V " + dir.file("v.txt") + " RET");
    EXPECT_NE(curbp()->modes & Mode::view, 0);
    // Saving is among the keys refused in view mode. Giving the buffer another file name lifts the
    // mode, as the checks after ^XN show.
    t.type("^X^S");
    EXPECT_EQ(t.last_message(), "[Key illegal in VIEW mode]");
    t.type("^XN " + dir.file("w.txt") + " RET");
    EXPECT_EQ(curbp()->modes & Mode::view, 0);
    EXPECT_EQ(std::string(curbp()->file_name), dir.file("w.txt"));
}

TEST(FindFile, LinesTooLongForALineAreSplitAndTheBufferTruncated) {
    TempDir dir;
    // The line of 40000 characters becomes two, the first filled to kMaxLineLength and the second
    // holding the rest. With "ok" that makes the 3 lines of the message, though the file has 2.
    write_bytes(dir.file("min.js"), std::string(40000, 'm') + "\nok\n");
    TestEditor t;
    t.type("^X^F " + dir.file("min.js") + " RET");
    EXPECT_EQ(t.last_message(), "[LONG LINES SPLIT, Read 3 lines]");
    // The header line is not text: the buffer's first line is the one after it.
    Line* first = curbp()->header_line->next;
    EXPECT_EQ(first->used, kMaxLineLength);
    EXPECT_EQ(first->next->used, 40000 - kMaxLineLength);
    EXPECT_NE(curbp()->flags & BufferFlag::truncated, 0);
    // Two lines down is "ok", and the x there makes the buffer changed, so the save has something
    // to do. The n declines the question that follows, and the file must keep its long line
    // unsplit.
    t.type("^N ^N x ^X^S n");
    EXPECT_EQ(t.last_message(), "[Aborted]");
    EXPECT_EQ(read_bytes(dir.file("min.js")), std::string(40000, 'm') + "\nok\n");
}

struct InsertCase {
    const char* name;
    bool yankflag;
    const char* start;
    const char* expect;
};

TEST(InsertFile, InsertsWholeLinesAboveThePointLine) {
    // The text goes in above the whole line that holds point, wherever point is in it, so
    // "mi|ddle" is not cut in two. Point ends at the start of that line, after the new text,
    // unless yankflag is set, which leaves it before "new1".
    const InsertCase cases[] = {
        {"point_mid_line", false, "top\nmi|ddle\nend\n", "top\nnew1\nnew2\n|middle\nend\n"},
        {"point_on_first_line", false, "fi|rst\n", "new1\nnew2\n|first\n"},
        {"point_at_end_of_buffer", false, "a\n|", "a\nnew1\nnew2\n|"},
        {"yankflag_leaves_point_at_the_inserted_text", true, "top\nmi|ddle\n", "top\n|new1\nnew2\nmiddle\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        write_bytes(dir.file("ins"), "new1\nnew2\n");
        TestEditor t;
        t.set_text(c.start);
        ed->kill.yankflag = c.yankflag;
        t.type("^X^I " + dir.file("ins") + " RET");
        EXPECT_EQ(t.text_with_point(), c.expect) << c.name;
        EXPECT_EQ(t.last_message(), "[Inserted 2 lines]") << c.name;
        EXPECT_TRUE(changed()) << c.name;
    }
    // An insert that finds no file must leave text, point and the changed flag as they were.
    TestEditor t;
    t.set_text("keep|\n");
    // Cleared beforehand, so that a flag found set at the end can only come from the failed
    // insert.
    curbp()->flags &= static_cast<uint8_t>(~BufferFlag::changed);
    t.type("^X^I /nonexistent/file RET");
    EXPECT_EQ(t.last_message(), "[No such file]");
    EXPECT_EQ(t.text_with_point(), "keep|\n");
    EXPECT_FALSE(changed());
}

TEST(SaveFile, WritesTheBufferAndRefusesWhatItCannot) {
    TempDir dir;
    TestEditor t;
    t.set_text("one\ntwo|\n");
    // Without this flag the save would have nothing to write and would not get as far as the
    // missing name. The refused save must leave the flag set, as the second ^X^S relies on it.
    curbp()->flags |= BufferFlag::changed;
    t.type("^X^S");
    EXPECT_EQ(t.last_message(), "No file name");
    name_file(dir.file("out.txt"));
    t.type("^X^S");
    EXPECT_EQ(t.last_message(), "[Wrote 2 lines]");
    EXPECT_EQ(read_bytes(dir.file("out.txt")), "one\ntwo\n");
    EXPECT_FALSE(changed());
    // Unchanged: nothing is written, not even a file that went away.
    ::unlink(dir.file("out.txt").c_str());
    t.type("^X^S");
    // read_bytes answers "<missing>" for a file that is not there, so this shows that the save did
    // not create it anew.
    EXPECT_EQ(read_bytes(dir.file("out.txt")), "<missing>");
}

TEST(SaveFile, SafeSaveReplacesTheFileAndLeavesNothingBehind) {
    TempDir dir;
    write_bytes(dir.file("notes.txt"), "old\n");
    ::chmod(dir.file("notes.txt").c_str(), 0640);
    // Giving a file to another user takes root, so the owner and group are changed and checked in
    // that case alone.
    bool root = ::getuid() == 0;
    if (root) ::chown(dir.file("notes.txt").c_str(), nobody_uid(), nobody_gid());
    TestEditor t;
    ASSERT_EQ(getfile(dir.file("notes.txt").c_str()), TRUE);
    t.type("new SPC ^X^S");
    EXPECT_EQ(t.last_message(), "[Wrote 1 line]");
    EXPECT_EQ(read_bytes(dir.file("notes.txt")), "new old\n");
    // The file must be alone in its directory: a working file left by the safe save would show up
    // here.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"notes.txt"});
    struct stat st;
    ASSERT_EQ(::stat(dir.file("notes.txt").c_str(), &st), 0);
    // The mask takes in the set-id and sticky bits as well as the permissions, so the replaced
    // file must have the old mode exactly.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(st.st_uid, nobody_uid());
        EXPECT_EQ(st.st_gid, nobody_gid());
    }
}

TEST(SaveFile, ASymbolicLinkSurvivesASave) {
    TempDir dir;
    ::mkdir(dir.file("real").c_str(), 0777);
    write_bytes(dir.file("real/target.txt"), "old\n");
    ASSERT_EQ(::symlink(dir.file("real/target.txt").c_str(), dir.file("link.txt").c_str()), 0);
    // Both ways of saving must write through the link. The file carries over between rounds: the
    // first turns "old" into "safe", the second turns "safe" into "plain".
    for (bool ssave : {true, false}) {
        TestEditor t;
        ed->files.ssave = ssave;
        ASSERT_EQ(getfile(dir.file("link.txt").c_str()), TRUE);
        t.type("^K " + std::string(ssave ? "safe" : "plain") + " ^X^S");
        struct stat st;
        // lstat looks at the link itself; stat would follow it and report the target, hiding a
        // link that had been replaced by a regular file.
        ASSERT_EQ(::lstat(dir.file("link.txt").c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << ssave;
        EXPECT_EQ(read_bytes(dir.file("real/target.txt")), std::string(ssave ? "safe" : "plain") + "\n");
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"link.txt", "real"}));
    }
}

TEST(SaveFile, AFailedWriteKeepsTheOldFileAndTheChanges) {
    // A null message stands for either of two errors, because output held in a buffer may fail
    // during a write or not until the file is closed.
    const struct {
        const char* name;
        bool unwritable_directory;  // else a file-size limit: a full disk
        const char* message;
    } cases[] = {
        {"unwritable_directory", true, "Cannot open file for writing"},
        {"file_system_full", false, nullptr},
    };
    for (const auto& c : cases) {
        TempDir dir;
        ::mkdir(dir.file("d").c_str(), 0777);
        ::chmod(dir.file("d").c_str(), 0777);  // past the umask: nobody writes here
        std::string path = dir.file("d/doc.txt");
        write_bytes(path, "precious\n");
        ::chmod(path.c_str(), 0666);
        // The document itself stays writable at 0666; it is the directory that refuses new
        // entries.
        if (c.unwritable_directory) ::chmod(dir.file("d").c_str(), 0555);
        int result = run_as_nobody([&] {
            TestEditor t;
            if (getfile(path.c_str()) != TRUE) return 1;
            std::string text;
            // 5000 lines of 61 bytes make 305000 bytes, far beyond the 4096 allowed below, so the
            // save cannot fit.
            for (int i = 0; i < 5000; ++i) text += std::string(60, 'z') + "\n";
            t.set_text(text + "|");
            curbp()->flags |= BufferFlag::changed;
            if (!c.unwritable_directory) {
                // Set after the file is read and the text built, so that the limit meets the save.
                // Going past it also raises SIGXFSZ, whose default action ends the process, so the
                // checks after the save need that signal ignored or handled.
                rlimit limit{4096, 4096};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            if (save_file(false, 1) != FALSE) return 2;
            if (!changed()) return 3;
            if (c.message != nullptr && t.last_message() != c.message) return 4;
            if (c.message == nullptr && t.last_message() != "Write I/O error" &&
                t.last_message() != "Error closing file")
                return 5;
            return 0;
        });
        EXPECT_EQ(result, 0) << c.name;
        EXPECT_EQ(read_bytes(path), "precious\n") << c.name;
        ::chmod(dir.file("d").c_str(), 0777);
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"d"}) << c.name;
        std::vector<std::string> in_d;
        // Looks inside d, which the listing of the outer directory does not show, for a partly
        // written file left by the failed save.
        for (const auto& e : std::filesystem::directory_iterator(dir.file("d"))) in_d.push_back(e.path().filename());
        EXPECT_EQ(in_d, std::vector<std::string>{"doc.txt"}) << c.name;
    }
}

TEST(WriteFile, RenamesAndAppendFileDoesNot) {
    TempDir dir;
    TestEditor t;
    t.set_text("a\nb|\n");
    t.type("^X^W " + dir.file("w.txt") + " RET");
    EXPECT_EQ(t.last_message(), "[Wrote 2 lines]");
    EXPECT_EQ(std::string(curbp()->file_name), dir.file("w.txt"));
    EXPECT_FALSE(changed());
    // Point was after "b", so the buffer is now "a", "bc". Appending puts the whole buffer after
    // what the file holds, "a\nb\n" and then "a\nbc\n", and clears the changed flag too.
    t.type("c ^X^A " + dir.file("w.txt") + " RET");
    EXPECT_EQ(read_bytes(dir.file("w.txt")), "a\nb\na\nbc\n");
    EXPECT_FALSE(changed());
    EXPECT_EQ(std::string(curbp()->file_name), dir.file("w.txt"));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"w.txt"});
}

TEST(WriteFile, LineTerminatorFromLterm) {
    TempDir dir;
    TestEditor t;
    t.set_text("a\nb|\n");
    // The terminator replaces the newline after every line, the last one included: two lines give
    // "a\r\nb\r\n".
    std::snprintf(ed->files.lterm, kLineTermSize, "\r\n");
    ASSERT_EQ(writeout(dir.file("dos.txt").c_str(), "w"), TRUE);
    EXPECT_EQ(read_bytes(dir.file("dos.txt")), "a\r\nb\r\n");
}

TEST(Crypt, FilesRoundTripAndReadAsOtherTextWithAnotherKey) {
    TempDir dir;
    std::string stored;
    {
        TestEditor t;
        curbp()->modes |= Mode::crypt;
        t.type("Attack SPC at SPC dawn! RET ^I indented");
        // The key is asked for when the file is first written.
        t.type("^X^W " + dir.file("secret.txt") + " RET swordfish RET");
        EXPECT_EQ(t.last_message(), "[Wrote 2 lines]");
        stored = read_bytes(dir.file("secret.txt"));
        // The tab comes through as a tab while the word "Attack" does not: the cipher leaves
        // control characters alone.
        EXPECT_NE(stored.find('\t'), std::string::npos);
        EXPECT_EQ(stored.find("Attack"), std::string::npos);
        EXPECT_EQ(std::string(curbp()->crypt_key).find("swordfish"), std::string::npos);
    }
    for (const char* key : {"swordfish", "sailfish"}) {
        TestEditor t;
        curbp()->modes |= Mode::crypt;
        // The key is set before the read, since the text is deciphered on its way into the buffer.
        t.type("M-E " + std::string(key) + " RET");
        EXPECT_EQ(t.terminal().row_text(23).find(key), std::string::npos);
        ASSERT_EQ(readin(dir.file("secret.txt").c_str()), TRUE);
        if (std::string(key) == "swordfish") {
            EXPECT_EQ(t.text(), "Attack at dawn!\n\tindented\n");
        } else {
            std::string text = t.text();
            std::string expect = "Attack at dawn!\n\tindented\n";
            ASSERT_EQ(text.size(), expect.size());
            EXPECT_NE(text, expect);
            // A wrong key gives other text of the same shape: printable characters (32 to 126)
            // turn into printable ones, and tabs and newlines stay outside that range, so the
            // lines still break in the same places.
            for (size_t i = 0; i < text.size(); ++i) {
                bool printable = expect[i] >= 32 && expect[i] <= 126;
                EXPECT_EQ(text[i] >= 32 && text[i] <= 126, printable) << i;
            }
        }
    }
}

TEST(Crypt, AnEmptyKeyReplyKeepsTheOldKey) {
    TestEditor t;
    t.type("M-E first RET");
    // This is the key as stored, not as typed, so it is compared with the stored form after the
    // empty reply.
    std::string before = curbp()->crypt_key;
    EXPECT_FALSE(before.empty());
    t.type("M-E RET");
    EXPECT_EQ(std::string(curbp()->crypt_key), before);
}

TEST(ShowFiles, ListsTheDirectory) {
    TempDir dir;
    write_bytes(dir.file("one"), "");
    ::mkdir(dir.file("sub").c_str(), 0755);
    TestEditor t;
    ed->display.popwait = false;
    // The reply is queued first because showfiles is called directly and takes the directory's
    // name from these keys.
    t.push_keys(dir.path() + " RET");
    EXPECT_EQ(showfiles(false, 1), TRUE);
    Buffer* list = find_buffer("File List", false, 0);
    ASSERT_NE(list, nullptr);
    std::vector<std::string> lines;
    // The lines form a ring closed by the header line, so the walk ends on coming back to it; an
    // empty list would end at once.
    for (Line* lp = list->header_line->next; lp != list->header_line; lp = lp->next)
        lines.emplace_back(lp->text(), lp->used);
    std::sort(lines.begin(), lines.end());
    // Entries are listed with the directory's path in front, and a subdirectory has a slash after
    // its name.
    EXPECT_NE(std::find(lines.begin(), lines.end(), dir.file("one")), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), dir.file("sub/")), lines.end());
}

}  // namespace
