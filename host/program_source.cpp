/*
 * Turns lists, descriptors and chains of sources into tokens that can be read more than once.
 * StreamSource::Next scans a fixed buffer that Fill reloads, and Fill also copies each block to a
 * temporary file when the input cannot seek. Restart either seeks the input back or finishes that
 * copy and switches reading to it. Errors in a stream are sticky: after the first one, Next yields
 * no more tokens and Restart refuses.
 */
#include "host/program_source.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t kReadSize = 1 << 16;

// Space, or one of \t \n \v \f \r (9 to 13).
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A "#" ends a token even without a blank before it: "2#two" is the token "2" and a comment.
bool EndsToken(char c) { return c == '#' || IsBlank(c); }

// An unlinked temporary file, open for reading and writing; -1 on failure.
int AnonymousFile() {
    const char* dir = std::getenv("TMPDIR");
    std::string pattern = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/stackcalc_XXXXXX";
    // mkstemp writes the final name over the X's, so it needs a writable, zero-terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd >= 0) unlink(name.data());
    return fd;
}

// write may accept only part of the data, so the loop advances by what was taken and repeats a
// call interrupted by a signal.
bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool TokenListSource::Next(SourceToken& token) {
    if (next_ == tokens_.size()) return false;
    token.text = tokens_[next_++];
    token.file = nullptr;
    token.line = 0;
    // next_ has already moved on, so the first token gets position 1.
    token.position = static_cast<long>(next_);
    return true;
}

bool TokenListSource::Restart() {
    next_ = 0;
    return true;
}

StreamSource::StreamSource(int fd, std::string name, bool owned)
    : fd_(fd), name_(std::move(name)), owned_(owned), buffer_(kReadSize) {
    // Moves nothing; the call fails on a pipe, and that is the test.
    seekable_ = lseek(fd_, 0, SEEK_CUR) >= 0;
}

StreamSource::~StreamSource() {
    if (owned_ && fd_ >= 0) close(fd_);
    if (spool_ >= 0) close(spool_);
    if (spoolOut_ >= 0) close(spoolOut_);
}

bool StreamSource::Open(const std::string& path, std::unique_ptr<StreamSource>& source, std::string& error) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    source = std::make_unique<StreamSource>(fd, path, true);
    return true;
}

void StreamSource::Fail(const std::string& what, int error) {
    // The first error is kept, as later ones may only follow from it.
    if (error_.empty()) error_ = what + ": " + std::strerror(error);
    atEnd_ = true;
}

// Overwrites the buffer, so callers use up everything to end_ first. False means the end or a
// failure; error_ tells which.
bool StreamSource::Fill() {
    if (atEnd_) return false;
    int from = spool_ >= 0 ? spool_ : fd_;
    for (;;) {
        ssize_t n = read(from, buffer_.data(), buffer_.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            Fail("cannot read " + name_, errno);
            return false;
        }
        if (n == 0) {
            atEnd_ = true;
            return false;
        }
        pos_ = 0;
        end_ = static_cast<std::size_t>(n);
        if (spoolOut_ >= 0 && !WriteAll(spoolOut_, buffer_.data(), end_)) {
            Fail("cannot keep a copy of " + name_ + " to run it", errno);
            return false;
        }
        return true;
    }
}

bool StreamSource::Next(SourceToken& token) {
    // The copy must start before the first byte is read, or it would lack the beginning. Once
    // spool_ is set, later passes read the copy and make no other.
    if (!seekable_ && spool_ < 0 && spoolOut_ < 0 && error_.empty()) {
        spoolOut_ = AnonymousFile();
        if (spoolOut_ < 0) {
            Fail("cannot keep a copy of " + name_ + " to run it", errno);
            return false;
        }
    }
    token.text.clear();
    token.file = &name_;
    token.position = 0;
    // Blanks and comments up to the token.
    for (;;) {
        // inComment_ outlives the refill, so a comment may span several buffers.
        if (pos_ == end_ && !Fill()) return false;
        const char* data = buffer_.data();
        for (; pos_ < end_; ++pos_) {
            const char c = data[pos_];
            if (c == '\n') {
                ++line_;
                inComment_ = false;
            } else if (c == '#') {
                inComment_ = true;
            } else if (!inComment_ && !IsBlank(c)) {
                break;
            }
        }
        if (pos_ < end_) break;
    }
    // The token's characters, a buffer's worth at once; the separator after
    // it is read with the next token.
    token.line = line_;
    // A token cut by the buffer's end is joined: with "12" last in one block and "345" first in
    // the next, two appends give "12345". The loop stops at a separator or when Fill has no more.
    for (;;) {
        const char* data = buffer_.data();
        std::size_t stop = pos_;
        while (stop < end_ && !EndsToken(data[stop])) ++stop;
        token.text.append(data + pos_, stop - pos_);
        pos_ = stop;
        if (pos_ < end_ || !Fill()) break;
    }
    // After a read error the part of a token gathered so far does not count.
    return error_.empty();
}

bool StreamSource::Restart() {
    if (!error_.empty()) return false;
    if (seekable_) {
        if (lseek(fd_, 0, SEEK_SET) < 0) {
            Fail("cannot read " + name_ + " again", errno);
            return false;
        }
    } else {
        // Only the first restart of a pipe comes here; the finished copy then changes from being
        // written to being read, and later restarts just seek in it.
        if (spoolOut_ >= 0) {
            // Read the rest, so that the copy is whole.
            while (Fill()) pos_ = end_;
            if (!error_.empty()) return false;
            if (spool_ >= 0) close(spool_);
            spool_ = spoolOut_;
            spoolOut_ = -1;
        }
        // Without a copy, as when Next was not called before, there is nothing to go back to and
        // EBADF is reported.
        if (spool_ < 0 || lseek(spool_, 0, SEEK_SET) < 0) {
            Fail("cannot read " + name_ + " again", spool_ < 0 ? EBADF : errno);
            return false;
        }
    }
    pos_ = end_ = 0;
    atEnd_ = false;
    inComment_ = false;
    line_ = 1;
    return true;
}

bool ChainSource::Next(SourceToken& token) {
    while (current_ < parts_.size()) {
        if (parts_[current_]->Next(token)) return true;
        // A failed part stops the chain without moving on, so the tokens of later parts are not
        // read as if the program were whole.
        if (!parts_[current_]->Error().empty()) return false;
        ++current_;
    }
    return false;
}

bool ChainSource::Restart() {
    for (ProgramSource* part : parts_) {
        if (!part->Restart()) return false;
    }
    current_ = 0;
    return true;
}

const std::string& ChainSource::Error() const {
    for (const ProgramSource* part : parts_) {
        if (!part->Error().empty()) return part->Error();
    }
    return error_;
}

std::vector<std::string> SplitProgram(const std::string& text) {
    std::vector<std::string> tokens;
    std::string current;
    bool inComment = false;
    for (char c : text) {
        if (inComment) {
            if (c == '\n') inComment = false;
            continue;
        }
        if (c == '#' || IsBlank(c)) {
            if (!current.empty()) tokens.push_back(current);
            current.clear();
            inComment = (c == '#');
            continue;
        }
        current += c;
    }
    // The last token may have no blank after it: "1 2#c", a new line and "3" give "1", "2", "3".
    if (!current.empty()) tokens.push_back(current);
    return tokens;
}
