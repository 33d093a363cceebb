// Where sync's password comes from: never the command line. Either the user's own command
// (--password-command "pass show dav/anna"), run by /bin/sh as the user typed it, with this
// process's standard input and error, whose first line of output is the password; or the
// netrc file, $NETRC when set (as curl and Python's netrc do), else ~/.netrc, which libcurl
// reads for the server's host.
#pragma once

#include <string>

namespace qm {

// The password command's first output line; CommandFailure when the command fails or says
// nothing.
std::string PasswordFromCommand(const std::string& command);

// The netrc file to read: $NETRC, else $HOME/.netrc; "" when neither names one.
std::string NetrcFile();

}  // namespace qm
