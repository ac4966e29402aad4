#include "brvtool/cli.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <streambuf>

#include <unistd.h>

namespace {

// Standard output that remembers why its first write failed.
class CStandardOutput final : public std::streambuf
{
public:
    CStandardOutput() { setp(m_buffer, m_buffer + sizeof(m_buffer)); }
    int Error() const { return m_error; }

protected:
    int overflow(int c) override
    {
        if (!Drain())
            return traits_type::eof();
        if (c != traits_type::eof()) {
            *pptr() = static_cast<char>(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return Drain() ? 0 : -1; }

private:
    bool Drain()
    {
        const char* at = pbase();
        while (at < pptr() && m_error == 0) {
            const ssize_t n = ::write(STDOUT_FILENO, at, static_cast<std::size_t>(pptr() - at));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                m_error = n < 0 ? errno : EIO;
            else
                at += n;
        }
        setp(m_buffer, m_buffer + sizeof(m_buffer));
        return m_error == 0;
    }

    char m_buffer[1 << 16];
    int m_error = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    // A reader that goes away ends the command with a failure of its own, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    CStandardOutput output;
    std::ostream out(&output);
    const int code = brvtool::Run(argc, argv, out, std::cerr);
    out.flush();
    if (output.Error() != 0) {
        // Nobody reads what is left (a closed pipe): nothing to tell either.
        if (output.Error() != EPIPE)
            std::cerr << "brvtool: standard output: " << std::strerror(output.Error()) << '\n';
        return code != 0 ? code : 1;
    }
    return code;
}
