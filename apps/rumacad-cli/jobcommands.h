// rumacad-cli's "serve" and "send" commands: a headless job server and the
// sending side of the job protocol.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace ruma::environment {
class ProgramEnvironment;
}

namespace ruma::cli {

// serve --jobs DIR [--port P] [--bind ADDR] [--computer NAME]: runs until
// SIGINT or SIGTERM. Prints "listening on ADDR:PORT as NAME" once, then one
// tab-separated line per job: "stored NR PEER USER GROUP JOB FILE" or
// "refused PEER USER GROUP JOB REASON", and "stopped" at the end. The
// environment's translation store and settings must be open; the server is
// configured as the main window's is (port of the settings unless --port).
int RunServeCommand(environment::ProgramEnvironment& env, const std::vector<std::string>& args, std::ostream& out,
                    std::ostream& err);

// send HOST[:PORT] FILE --user U --group G [--job NAME] [--timeout S]:
// prints "greeting: NAME" and "reply: TEXT". Exit 0 when the cutter stored
// the job (its reply is text no. 238), 3 when it answered otherwise, 1 when
// the connection failed or no reply came in time, 2 usage or file errors.
int RunSendCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace ruma::cli
