#pragma once

// `obramka-cli batch`: frames a list of files as the program's batch dialog does.

namespace obramka::cli {

// The arguments after "batch". Returns the exit status; throws UsageError for a mistake in the
// command line.
int RunBatchCommand(int argc, char** argv);

// The usage lines of the subcommand, for --help.
const char* BatchUsage();

}  // namespace obramka::cli
