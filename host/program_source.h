// Where a program's tokens come from: a list in memory (the command line, a
// line typed at the prompt), a file or standard input read as a stream, or
// several of these one after the other. A program is read twice, once to
// check every token and once to run it, so a source can start again from its
// first token; a stream that cannot seek (a pipe) keeps a copy of what it
// read in an unlinked temporary file, never in memory. Memory use is a small
// multiple of the longest token, whatever the size of the program.
#ifndef STACKCALC_HOST_PROGRAM_SOURCE_H
#define STACKCALC_HOST_PROGRAM_SOURCE_H

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// One token and where it was written: `file` is null for tokens of the
// command line or of a prompt line; `line` counts from 1 in a file;
// `position` counts the tokens of a list from 1 (0 in a file).
struct SourceToken {
    std::string text;
    const std::string* file = nullptr;
    long line = 0;
    long position = 0;
};

class ProgramSource {
public:
    virtual ~ProgramSource() = default;
    // The next token; false at the end or when reading failed (see Error).
    virtual bool Next(SourceToken& token) = 0;
    // Back to the first token; false, with Error set, when that cannot be done.
    virtual bool Restart() = 0;
    // Why reading failed, naming the file and the reason; empty when it did not.
    virtual const std::string& Error() const = 0;
};

// Tokens already split, all on one line.
class TokenListSource : public ProgramSource {
public:
    explicit TokenListSource(std::vector<std::string> tokens) : tokens_(std::move(tokens)) {}
    bool Next(SourceToken& token) override;
    bool Restart() override;
    const std::string& Error() const override { return error_; }

private:
    std::vector<std::string> tokens_;
    std::size_t next_ = 0;
    std::string error_;
};

// Program text read from a file descriptor: white space separates tokens and
// "#" starts a comment that runs to the end of the line.
class StreamSource : public ProgramSource {
public:
    // `name` is used in messages ("/tmp/prog.txt", "standard input"). The
    // descriptor is closed with the object when `owned`.
    StreamSource(int fd, std::string name, bool owned);
    ~StreamSource() override;
    StreamSource(const StreamSource&) = delete;
    StreamSource& operator=(const StreamSource&) = delete;

    // Opens a file; false, with the reason in `error`, when it cannot be opened.
    static bool Open(const std::string& path, std::unique_ptr<StreamSource>& source, std::string& error);

    bool Next(SourceToken& token) override;
    bool Restart() override;
    const std::string& Error() const override { return error_; }
    const std::string& Name() const { return name_; }

private:
    bool Fill();
    void Fail(const std::string& what, int error);

    int fd_;
    std::string name_;
    bool owned_;
    bool seekable_ = false;
    int spool_ = -1;      // the copy of a stream that cannot seek, once it is being read again
    int spoolOut_ = -1;   // the copy being written during the first reading
    std::vector<char> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool atEnd_ = false;
    bool inComment_ = false;
    long line_ = 1;
    std::string error_;
};

// Several sources read one after the other (the -p prefix, a file, the
// tokens after it). The sources must outlive the chain.
class ChainSource : public ProgramSource {
public:
    explicit ChainSource(std::vector<ProgramSource*> parts) : parts_(std::move(parts)) {}
    bool Next(SourceToken& token) override;
    bool Restart() override;
    const std::string& Error() const override;

private:
    std::vector<ProgramSource*> parts_;
    std::size_t current_ = 0;
    std::string error_;
};

// Splits program text into tokens, as StreamSource reads it.
std::vector<std::string> SplitProgram(const std::string& text);

#endif
