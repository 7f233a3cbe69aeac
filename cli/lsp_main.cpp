// SPDX-License-Identifier: GPL-3.0-or-later
// lsp_main.cpp: tarnwick-lsp, the language server for quest authors, over standard input and
// output. Messages are answered as they come, and long work is done in slices between them;
// the diagnostics of the documents changed are sent once no more input waits and no work is
// left, so a burst of edits is checked once, at its last text.
#include "lsp/server.h"
#include "common/terminal_text.h"
#include "common/version.h"

#include <QCoreApplication>
#include <QStringList>

#include <cerrno>
#include <csignal>

#include <poll.h>
#include <unistd.h>

using namespace tarnwick;
using namespace tarnwick::lsp;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString usage = uR"(Usage: tarnwick-lsp [--stdio]
The language server for quests (.qst): an editor starts it and speaks the Language Server
Protocol with it over standard input and output. It reports what tarnwick-check finds as the
author types, and finds, renames and completes labels.
  --stdio   standard input and output (the only way; accepted as editors pass it)
  --version the program's name and version
)"_s;

bool writeAll(const QByteArray& bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n =
            ::write(STDOUT_FILENO, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

bool send(const std::vector<QByteArray>& bodies)
{
    for (const QByteArray& body : bodies)
        if (!writeAll(frameHeader(body)) || !writeAll(body))
            return false;
    return true;
}

bool inputWaits()
{
    pollfd input{STDIN_FILENO, POLLIN, 0};
    return ::poll(&input, 1, 0) > 0;
}

// Serves until "exit" or the end of the input; the exit status the protocol asks for.
int serve()
{
    LanguageServer server;
    MessageReader reader;
    std::vector<char> chunk(1 << 16);
    for (;;) {
        // Long work goes on a slice at a time while no input waits, so that what comes
        // meanwhile (a cancel, a newer request) is read and answered between two slices.
        if (!inputWaits()) {
            if (server.busy()) {
                if (!send(server.work()))
                    return 1;
                continue;
            }
            if (!send(server.idle()))
                return 1;
        }
        const ssize_t n = ::read(STDIN_FILENO, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) { // the editor went without "exit"
            if (const std::optional<Frame> rest = reader.finish())
                send(server.receive(*rest));
            return 1;
        }
        reader.feed(QByteArrayView(chunk.data(), n));
        while (const std::optional<Frame> frame = reader.next()) {
            if (!send(server.receive(*frame)))
                return 1;
            if (server.exitStatus())
                return *server.exitStatus();
        }
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    for (const QString& arg : app.arguments().mid(1)) {
        if (arg == u"--help"_s || arg == u"-h"_s) {
            writePrintable(stdout, usage);
            return 0;
        }
        if (arg == u"--version"_s) {
            writePrintable(stdout, versionLine(u"tarnwick-lsp"));
            return 0;
        }
        if (arg != u"--stdio"_s) {
            writePrintable(stderr, u"tarnwick-lsp: unknown option %1\n"_s.arg(arg) + usage);
            return 2;
        }
    }
    std::signal(SIGPIPE, SIG_IGN); // an editor gone is seen as a failed write
    return serve();
}
