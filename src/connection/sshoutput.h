#pragma once
// What ssh is saying on its terminal, read from the output it has written since its dialogue
// last answered. ssh waits for an answer only at the end of what it wrote, on a line that has not
// ended, so a question counts only there: the word "password" in a login banner, a warning or
// the remote side's greeting never brings an answer.
#include <QString>

namespace varo {

enum class SshOutput {
    HostKeyQuestion,  // "... continue connecting (yes/no/[fingerprint])? " and its older forms
    PasswordPrompt,   // "user@host's password: ", "Password: "
    AddressInUse,     // the local end of the forwarding is taken by someone else
    AuthRefused,      // the server has refused the login for good
    Other,            // anything else: a banner, a warning, an error, the remote greeting
};

// The tests run in this order; the first that matches decides.
SshOutput classifySshOutput(const QString& output);

// The line ssh is writing on now: the text after the last line end, without trailing blanks.
// Empty when the output ends with a line end.
QString openLine(const QString& output);

} // namespace varo
