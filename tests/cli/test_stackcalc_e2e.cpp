// The stackcalc program as a user runs it: a separate process that loads the
// built plug-in, with its stdout, stderr and exit status checked. One case
// drives the interactive mode through a pseudo-terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/calc_session.h"

extern char** environ;

namespace {

using Lines = std::vector<std::string>;

struct Finished {
    std::string out;
    std::string err;
    int status = -1;
};

// A file in the temporary directory, removed with the object.
class TempFile {
public:
    explicit TempFile(const std::string& contents = "") {
        char pattern[] = "/tmp/stackcalc_e2e_XXXXXX";
        int fd = mkstemp(pattern);
        path_ = pattern;
        if (fd >= 0) {
            ssize_t written = write(fd, contents.data(), contents.size());
            (void)written;
            close(fd);
        }
    }
    ~TempFile() { unlink(path_.c_str()); }
    const std::string& Path() const { return path_; }
    std::string Read() const {
        std::ifstream in(path_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::string path_;
};

// The environment of this process with STACKCALC_PLUGIN removed, or set.
std::vector<std::string> ChildEnvironment(const char* pluginVariable) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::strncmp(*e, "STACKCALC_PLUGIN=", 17) != 0 && std::strncmp(*e, "TERM=", 5) != 0) {
            env.emplace_back(*e);
        }
    }
    if (pluginVariable != nullptr) env.push_back(std::string("STACKCALC_PLUGIN=") + pluginVariable);
    env.push_back("TERM=dumb");
    return env;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& t : texts) pointers.push_back(t.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Runs `program` with `args` and `input` on stdin; waits for it to end.
Finished RunProgram(const std::string& program, const Lines& args, const std::string& input = "",
                    const char* pluginVariable = nullptr) {
    TempFile in(input), out, err;
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> env = ChildEnvironment(pluginVariable);
    std::vector<char*> argp = Pointers(argv), envp = Pointers(env);
    pid_t pid = fork();
    if (pid == 0) {
        int fdIn = open(in.Path().c_str(), O_RDONLY);
        int fdOut = open(out.Path().c_str(), O_WRONLY | O_TRUNC);
        int fdErr = open(err.Path().c_str(), O_WRONLY | O_TRUNC);
        dup2(fdIn, 0);
        dup2(fdOut, 1);
        dup2(fdErr, 2);
        execve(program.c_str(), argp.data(), envp.data());
        _exit(127);
    }
    Finished done;
    int wstatus = 0;
    if (pid > 0 && waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus)) {
        done.status = WEXITSTATUS(wstatus);
    }
    done.out = out.Read();
    done.err = err.Read();
    return done;
}

Finished Stackcalc(const Lines& args, const std::string& input = "",
                   const char* pluginVariable = nullptr) {
    return RunProgram(STACKCALC_CLI_PATH, args, input, pluginVariable);
}

Lines SplitLines(const std::string& text) {
    Lines lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(StackcalcProgramTest, PrintsTheDisplayOfATokenProgram) {
    Finished r = Stackcalc({"-p", "30", "2", "Enter", "3", "Divide"});
    EXPECT_EQ(r.out, "0.666666666666666666666666666667\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);

    r = Stackcalc({"--degrees", "IsItRadianMode", "-2.5", "Enter", "Output", "GetPrecision"});
    EXPECT_EQ(r.out, "false\n-2.5\n16\n");
    EXPECT_EQ(r.status, 0);
}

TEST(StackcalcProgramTest, ListsTheDeclarationsInRegistrationOrder) {
    Finished r = Stackcalc({"--list"});
    ASSERT_EQ(r.status, 0) << r.err;
    Lines listed = SplitLines(r.out);
    ASSERT_GT(listed.size(), 22u);
    EXPECT_EQ(listed[0], "MPSetRadianMode");
    EXPECT_EQ(listed[8], "MPInput(inputString as String)");
    EXPECT_EQ(listed[22], "MPOutput() as String");
    // The same texts, in the same order, as the engine registers in-process.
    CalcSession inProcess;
    ASSERT_EQ(listed.size(), inProcess.Methods().size());
    for (std::size_t i = 0; i < listed.size(); ++i) {
        EXPECT_EQ(listed[i], inProcess.Methods()[i].declaration) << "entry " << i;
    }
}

TEST(StackcalcProgramTest, ReadsProgramsFromStdinAndFiles) {
    const std::string program = "SetPrecision 20   # twenty digits\n1 Enter 3 Divide # a third\n";
    Finished r = Stackcalc({}, program);
    EXPECT_EQ(r.out, "0.33333333333333333333\n");
    EXPECT_EQ(r.status, 0);

    TempFile file(program);
    r = Stackcalc({"-f", file.Path(), "Enter", "Add"});
    EXPECT_EQ(r.out, "0.66666666666666666667\n");
    r = Stackcalc({"-f", "-"}, program);
    EXPECT_EQ(r.out, "0.33333333333333333333\n");
}

TEST(StackcalcProgramTest, MessagesGoToStderrWithStatusOne) {
    Finished r = Stackcalc({"1", "Enter", "0", "Divide"});
    EXPECT_EQ(r.err, "cannot divide by zero!\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(SplitLines(r.out).size(), 1u);

    r = Stackcalc({"-p", "0", "GetPrecision"});
    EXPECT_EQ(r.err, "bad precision!\n");
    EXPECT_EQ(r.out, "16\n");
    EXPECT_EQ(r.status, 1);
}

TEST(StackcalcProgramTest, UsageErrorsExitTwoWithOneLine) {
    struct Case {
        Lines args;
        const char* saying;
    };
    const Case cases[] = {
        {{"2", "Enter", "Divde"}, "MPDivide"},
        {{"SetPrecision", "x"}, "\"x\""},
        {{"-p"}, "-p"},
        {{"-p", "many", "1"}, "many"},
        {{"--frobnicate"}, "--frobnicate"},
        {{"-f", "/nonexistent/program.txt"}, "/nonexistent/program.txt"},
        {{"--plugin", "/nonexistent/libplug.so", "1"}, "/nonexistent/libplug.so"},
    };
    for (const Case& c : cases) {
        Finished r = Stackcalc(c.args);
        EXPECT_EQ(r.status, 2) << ::testing::PrintToString(c.args);
        EXPECT_EQ(r.out, "") << ::testing::PrintToString(c.args);
        Lines err = SplitLines(r.err);
        ASSERT_EQ(err.size(), 1u) << r.err;
        EXPECT_NE(err[0].find(c.saying), std::string::npos) << err[0];
    }
}

TEST(StackcalcProgramTest, PluginOptionWinsOverTheVariable) {
    Finished r = Stackcalc({"1"}, "", "/nonexistent/from_env.so");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("/nonexistent/from_env.so"), std::string::npos) << r.err;

    r = Stackcalc({"--plugin", STACKCALC_PLUGIN_PATH, "7"}, "", "/nonexistent/from_env.so");
    EXPECT_EQ(r.out, "7\n");
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST(StackcalcPluginTest, ExportsOnlyREALPluginMain) {
    Finished r = RunProgram("/usr/bin/nm", {"-D", "--defined-only", STACKCALC_PLUGIN_PATH});
    ASSERT_EQ(r.status, 0) << r.err;
    Lines names;
    for (const std::string& line : SplitLines(r.out)) {
        std::istringstream fields(line);
        std::string address, type, name;
        fields >> address >> type >> name;
        names.push_back(name);
    }
    EXPECT_EQ(names, Lines{"REALPluginMain"}) << r.out;
}

// Starts stackcalc on a pseudo-terminal, types `typed` and returns what the
// terminal showed (carriage returns and escape sequences removed) and the
// exit status. Gives up after ten seconds.
Finished RunOnTerminal(const std::string& typed) {
    Finished done;
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return done;
    std::string slaveName = ptsname(master);
    std::vector<std::string> argv = {STACKCALC_CLI_PATH};
    std::vector<std::string> env = ChildEnvironment(nullptr);
    std::vector<char*> argp = Pointers(argv), envp = Pointers(env);
    pid_t pid = fork();
    if (pid == 0) {
        setsid();
        int slave = open(slaveName.c_str(), O_RDWR);
        dup2(slave, 0);
        dup2(slave, 1);
        dup2(slave, 2);
        close(master);
        execve(argv[0].c_str(), argp.data(), envp.data());
        _exit(127);
    }
    ssize_t written = write(master, typed.data(), typed.size());
    (void)written;
    std::string shown;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) {
            if (waitpid(pid, nullptr, WNOHANG) == pid) break;  // ended, output drained
            continue;
        }
        char buffer[4096];
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) break;  // the terminal closed with the program
        shown.append(buffer, static_cast<std::size_t>(n));
    }
    close(master);
    int wstatus = 0;
    if (waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus)) done.status = WEXITSTATUS(wstatus);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] == '\r') continue;
        if (shown[i] == '\x1b') {  // skip an escape sequence up to its final letter
            while (i + 1 < shown.size() && !std::isalpha(static_cast<unsigned char>(shown[i + 1]))) ++i;
            ++i;
            continue;
        }
        done.out += shown[i];
    }
    return done;
}

TEST(StackcalcTerminalTest, InteractiveSessionShowsDisplayAndMessagesInline) {
    Finished r = RunOnTerminal("2 Enter 3 Add\nbogus\n1 Enter 0 Divide\nGetPrecision\nquit\n");
    Lines lines = SplitLines(r.out);
    auto has = [&](const std::string& wanted) {
        for (const std::string& line : lines) {
            if (line == wanted) return true;
        }
        return false;
    };
    EXPECT_TRUE(has("5")) << r.out;
    EXPECT_TRUE(has("cannot divide by zero!")) << r.out;
    EXPECT_TRUE(has("16")) << r.out;
    EXPECT_NE(r.out.find("\"bogus\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("stackcalc> "), std::string::npos) << r.out;
    EXPECT_EQ(r.status, 1);  // a message was shown
}

}  // namespace
