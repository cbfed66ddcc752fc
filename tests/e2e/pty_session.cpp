#include "pty_session.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

using Clock = std::chrono::steady_clock;

long ms_since(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

std::string make_temp_dir() {
    char pattern[] = "/tmp/pondwright-e2e-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

void compile_terminfo(const std::string& dir, const std::string& source) {
    std::string file = dir + "/entries.src";
    std::FILE* f = std::fopen(file.c_str(), "w");
    if (f == nullptr) throw std::runtime_error("cannot write " + file);
    std::fputs(source.c_str(), f);
    std::fclose(f);
    std::string log = dir + "/tic.log";
    std::string command = "tic -x -o '" + dir + "' '" + file + "' >'" + log + "' 2>&1";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("tic failed, see " + log);
}

std::optional<int> color_index(const VTermColor& c, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return std::nullopt;
    if (!VTERM_COLOR_IS_INDEXED(&c)) return -1;
    return c.indexed.idx;
}

// The state letter /proc gives a process: 'R' running or waiting to run,
// 'D' in an uninterruptible wait, 'S' asleep, 'Z' ended, ...; '?' when it
// cannot be read.
char process_state(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(in, text);
    // The command name in parentheses may itself hold blanks and ')'.
    size_t close = text.rfind(')');
    if (close == std::string::npos || close + 2 >= text.size()) return '?';
    return text[close + 2];
}

// What the sanitizers write first when they find a fault.
constexpr const char* kSanitizerReports[] = {
    "ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "ERROR: UndefinedBehaviorSanitizer",
    "Sanitizer:DEADLYSIGNAL", ": runtime error: ",
};

// The output from the line where a sanitizer report begins, as plain
// text: without the terminal's carriage returns and without escape
// sequences (the report's own colours, the editor's screen updates).
// Empty when there is none.
std::string sanitizer_report(const std::string& output) {
    size_t start = std::string::npos;
    for (const char* marker : kSanitizerReports) start = std::min(start, output.find(marker));
    if (start == std::string::npos) return "";
    size_t line = output.rfind('\n', start);
    start = line == std::string::npos ? 0 : line + 1;
    std::string report;
    const size_t end = std::min(output.size(), start + 16384);
    for (size_t i = start; i < end; ++i) {
        char c = output[i];
        if (c == '\x1b' && i + 1 < end && output[i + 1] == '[') {
            for (i += 2; i < end && (output[i] < 0x40 || output[i] > 0x7e); ++i) {
            }
        } else if (c == '\x1b') {
            // Two bytes, or three for a character set choice.
            char next = i + 1 < end ? output[i + 1] : '\0';
            i += next == '(' || next == ')' || next == '*' || next == '+' ? 2 : 1;
        } else if (c != '\r') {
            report += c;
        }
    }
    return report;
}

}  // namespace

PtySession::PtySession(const SessionOptions& options)
    : rows_(options.rows),
      cols_(options.cols),
      input_is_terminal_(!options.stdin_not_a_terminal),
      program_(options.program.empty() ? PW_BINARY : options.program) {
    home_ = make_temp_dir();
    for (const auto& [name, bytes] : options.files) std::ofstream(home_ + "/" + name, std::ios::binary) << bytes;
    if (!options.terminfo_source.empty()) {
        terminfo_dir_ = make_temp_dir();
        compile_terminfo(terminfo_dir_, options.terminfo_source);
    }

    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows_);
    ws.ws_col = static_cast<unsigned short>(cols_);
    if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) throw std::runtime_error("openpty failed");
    tcgetattr(slave_, &initial_attributes_);
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);

    // Everything the child needs is built before the fork.
    std::vector<std::string> env_text = {"HOME=" + home_, "PATH=/usr/bin:/bin"};
    if (options.term) env_text.push_back("TERM=" + *options.term);
    if (!options.locale.empty()) {
        env_text.push_back("LANG=" + options.locale);
        env_text.push_back("LC_ALL=" + options.locale);
    }
    if (!terminfo_dir_.empty()) env_text.push_back("TERMINFO=" + terminfo_dir_);
    // A sanitizer build's settings are the one thing passed on, so that a
    // fault in the editor ends it the way the test run asked for.
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        if (const char* value = std::getenv(name)) env_text.push_back(std::string(name) + "=" + value);
    }
    std::vector<char*> env;
    for (std::string& s : env_text) env.push_back(s.data());
    env.push_back(nullptr);
    std::vector<std::string> arg_text = {program_};
    arg_text.insert(arg_text.end(), options.args.begin(), options.args.end());
    std::vector<char*> argv;
    for (std::string& s : arg_text) argv.push_back(s.data());
    argv.push_back(nullptr);
    int null_fd = options.stdin_not_a_terminal ? open("/dev/null", O_RDONLY | O_CLOEXEC) : -1;

    child_ = fork();
    if (child_ < 0) throw std::runtime_error("fork failed");
    if (child_ == 0) {
        // The editor's own session, with the pseudo-terminal as its
        // controlling terminal, so a hang-up reaches it as it would from a
        // closed terminal window.
        setsid();
        ioctl(slave_, TIOCSCTTY, 0);
        dup2(null_fd >= 0 ? null_fd : slave_, 0);
        dup2(slave_, 1);
        dup2(slave_, 2);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int s : {SIGHUP, SIGTERM, SIGWINCH, SIGPIPE, SIGINT}) signal(s, SIG_DFL);
        // A session that ends the editor with a fault makes no core file:
        // one could be written outside the session's own directory.
        struct rlimit no_core {};
        setrlimit(RLIMIT_CORE, &no_core);
        if (chdir(home_.c_str()) != 0) _exit(126);
        execve(argv[0], argv.data(), env.data());
        _exit(127);
    }
    if (null_fd >= 0) close(null_fd);

    vt_ = vterm_new(rows_, cols_);
    vterm_set_utf8(vt_, options.utf8 ? 1 : 0);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
}

PtySession::~PtySession() {
    if (child_ > 0 && !status_) {
        // A report written just before the test ended is read first.
        drain();
        int st = 0;
        if (waitpid(child_, &st, WNOHANG) == child_) {
            collect(st);
            drain();
        } else {
            kill(child_, SIGKILL);
            waitpid(child_, &st, 0);
        }
    }
    check_end();
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
    if (vt_ != nullptr) vterm_free(vt_);
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
    if (!terminfo_dir_.empty()) std::filesystem::remove_all(terminfo_dir_, ec);
}

void PtySession::write_master(const std::string& bytes) {
    size_t done = 0;
    while (master_ >= 0 && done < bytes.size()) {
        ssize_t w = write(master_, bytes.data() + done, bytes.size() - done);
        if (w > 0) {
            done += static_cast<size_t>(w);
        } else if (w < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
}

void PtySession::type(const std::string& bytes) { write_master(bytes); }

void PtySession::press(VTermKey key, VTermModifier mod) {
    vterm_keyboard_key(vt_, key, mod);
    forward_terminal_replies();
}

// What the emulator sends back (keys, answers to queries) goes to the
// editor, as from a real terminal.
void PtySession::forward_terminal_replies() {
    char buf[256];
    size_t n;
    while ((n = vterm_output_read(vt_, buf, sizeof buf)) > 0) write_master(std::string(buf, n));
}

void PtySession::feed(const char* bytes, size_t n) {
    output_.append(bytes, n);
    vterm_input_write(vt_, bytes, n);
    forward_terminal_replies();
}

bool PtySession::pump(int wait_ms) {
    if (master_ < 0) return false;
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, wait_ms) <= 0 || (p.revents & POLLIN) == 0) return false;
    char buf[4096];
    ssize_t n = read(master_, buf, sizeof buf);
    if (n <= 0) return false;
    feed(buf, static_cast<size_t>(n));
    return true;
}

void PtySession::drain() {
    // Bounded, in case the editor never stops writing.
    for (int i = 0; i < 256 && pump(0); ++i) {
    }
}

// Quiet output alone is not enough on a loaded machine: an editor that has
// not been given the processor yet is quiet too. So the editor must also
// have read every byte typed, not be in a timed read for the rest of a key
// sequence, and be asleep rather than running or waiting to run.
bool PtySession::waiting_for_input() const {
    if (status_) return true;
    char state = process_state(child_);
    if (state == 'R' || state == 'D') return false;
    // One that has ended, or is stopped, or does not read the terminal,
    // has nothing more to read from it.
    if (state != 'S' || !input_is_terminal_) return true;
    int typed_but_unread = 0;
    if (ioctl(slave_, FIONREAD, &typed_but_unread) == 0 && typed_but_unread > 0) return false;
    termios t = attributes();
    return (t.c_lflag & ICANON) != 0 || t.c_cc[VMIN] != 0 || t.c_cc[VTIME] == 0;
}

bool PtySession::settle(int quiet_ms, int timeout_ms) {
    auto start = Clock::now();
    auto last = start;
    while (ms_since(start) < timeout_ms) {
        if (pump(20)) {
            last = Clock::now();
        } else if (ms_since(last) >= quiet_ms && waiting_for_input()) {
            // What the editor wrote just before it went to sleep may still
            // be on its way through the terminal.
            if (!pump(20)) return true;
            last = Clock::now();
        }
    }
    return false;
}

bool PtySession::wait_for(const std::function<bool()>& condition, int timeout_ms) {
    auto start = Clock::now();
    while (!condition()) {
        if (ms_since(start) >= timeout_ms) return false;
        pump(20);
    }
    return true;
}

bool PtySession::wait_for_row(int r, const std::string& text, int timeout_ms) {
    return wait_for([&] { return row(r) == text || row_text(r) == text; }, timeout_ms);
}

uint32_t PtySession::char_at(int r, int c) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{r, c}, &cell);
    return cell.chars[0];
}

std::string PtySession::row(int r) const {
    std::string s;
    for (int c = 0; c < cols_; ++c) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{r, c}, &cell);
        uint32_t ch = cell.chars[0];
        s += ch == 0 ? ' ' : (ch < 128 ? static_cast<char>(ch) : '?');
    }
    return s;
}

std::string PtySession::row_text(int r) const {
    std::string s = row(r);
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

std::string PtySession::row_utf8(int r) const {
    std::string s;
    for (int c = 0; c < cols_; ++c) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{r, c}, &cell);
        if (cell.chars[0] == 0) s += ' ';
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
            char bytes[4];
            uint32_t code = cell.chars[i];
            int n = 0;
            if (code < 0x80) {
                bytes[n++] = static_cast<char>(code);
            } else if (code < 0x800) {
                bytes[n++] = static_cast<char>(0xC0 | (code >> 6));
                bytes[n++] = static_cast<char>(0x80 | (code & 0x3F));
            } else if (code < 0x10000) {
                bytes[n++] = static_cast<char>(0xE0 | (code >> 12));
                bytes[n++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                bytes[n++] = static_cast<char>(0x80 | (code & 0x3F));
            } else {
                bytes[n++] = static_cast<char>(0xF0 | (code >> 18));
                bytes[n++] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
                bytes[n++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                bytes[n++] = static_cast<char>(0x80 | (code & 0x3F));
            }
            s.append(bytes, static_cast<size_t>(n));
        }
        if (cell.width == 2) ++c;
    }
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

bool PtySession::standout_at(int r, int c) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{r, c}, &cell);
    return cell.attrs.reverse != 0 || cell.attrs.italic != 0;
}

std::optional<int> PtySession::fg_index(int r, int c) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{r, c}, &cell);
    return color_index(cell.fg, true);
}

std::optional<int> PtySession::bg_index(int r, int c) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{r, c}, &cell);
    return color_index(cell.bg, false);
}

int PtySession::cursor_row() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos.row;
}

int PtySession::cursor_col() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos.col;
}

std::string PtySession::dump() const {
    std::ostringstream out;
    out << "screen " << rows_ << "x" << cols_ << ", cursor (" << cursor_row() << "," << cursor_col() << ")\n";
    for (int r = 0; r < rows_; ++r) {
        char num[16];
        std::snprintf(num, sizeof num, "%3d|", r);
        out << num << row(r) << "|\n";
    }
    return out.str();
}

void PtySession::resize(int rows, int cols) {
    rows_ = rows;
    cols_ = cols;
    vterm_set_size(vt_, rows, cols);
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    // The kernel sends SIGWINCH to the terminal's foreground process group.
    ioctl(master_, TIOCSWINSZ, &ws);
}

termios PtySession::attributes() const {
    termios t{};
    tcgetattr(slave_, &t);
    return t;
}

void PtySession::set_attributes(const termios& t) { tcsetattr(slave_, TCSANOW, &t); }

void PtySession::write_as_another_program(const std::string& bytes) {
    for (size_t done = 0; done < bytes.size();) {
        ssize_t n = write(slave_, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    while (pump(50)) {
    }
}

void PtySession::hang_up() {
    // The slave this process holds is hung up with the rest; nothing more
    // can be read from it either. The kernel sends the editor SIGHUP.
    close(master_);
    master_ = -1;
    signals_sent_.insert(SIGHUP);
}

void PtySession::send_signal(int signal_number) {
    if (child_ > 0 && !status_) {
        signals_sent_.insert(signal_number);
        kill(child_, signal_number);
    }
}

void PtySession::collect(int wait_status) {
    if (WIFSIGNALED(wait_status)) {
        exit_signal_ = WTERMSIG(wait_status);
        status_ = 128 + *exit_signal_;
    } else {
        status_ = WEXITSTATUS(wait_status);
    }
}

// A sanitizer build that finds a fault either aborts or exits with a
// status of its own, which may well be the 1 a test expects; so the output
// is searched as well as the status looked at.
void PtySession::check_end() {
    if (end_checked_) return;
    std::string report = sanitizer_report(output_);
    bool unexpected_signal = exit_signal_ && signals_sent_.count(*exit_signal_) == 0;
    if (unexpected_signal || !report.empty()) {
        end_checked_ = true;
        std::ostringstream failure;
        failure << program_;
        if (unexpected_signal) {
            failure << " died of signal " << *exit_signal_ << " (" << strsignal(*exit_signal_)
                    << "), which the test did not send";
        } else {
            failure << " wrote a sanitizer report";
        }
        // The report says more than the screen the editor left.
        failure << "\n" << (report.empty() ? dump() : report);
        ADD_FAILURE() << failure.str();
        return;
    }
    // Once the end has been seen, nothing more can come.
    if (status_) end_checked_ = true;
}

std::optional<int> PtySession::wait_exit(int timeout_ms) {
    auto start = Clock::now();
    while (!status_) {
        int st = 0;
        pid_t r = waitpid(child_, &st, WNOHANG);
        if (r == child_) {
            collect(st);
            break;
        }
        if (ms_since(start) >= timeout_ms) return std::nullopt;
        // Keep reading, or an editor with much to say blocks on its output.
        if (!pump(20)) usleep(5000);
    }
    while (pump(0)) {
    }
    check_end();
    return status_;
}

std::string attributes_text(const termios& t) {
    std::ostringstream out;
    out << std::hex << "iflag " << t.c_iflag << " oflag " << t.c_oflag << " cflag " << t.c_cflag << " lflag "
        << t.c_lflag << " cc";
    for (int i = 0; i < NCCS; ++i) out << ' ' << static_cast<int>(t.c_cc[i]);
    return out.str();
}

std::string expected_mode_line(const std::string& flags, int cols, const std::string& buffer) {
    std::string s = flags + " Pondwright 4.00 () == " + buffer + " ==";
    s.resize(static_cast<size_t>(cols), '=');
    return s;
}

bool started(PtySession& s, const std::string& flags) {
    return s.wait_for_row(s.rows() - 2, expected_mode_line(flags, s.cols())) && s.settle();
}

bool same_attributes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}
