// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

// Runs a piece of a test in a child process that, when the tests run as
// root (as CI does), first drops to the unprivileged user and group 65534:
// permission bits mean nothing to root. The text the piece returns comes
// back through a pipe; files it leaves stay for the parent to check.
// POSIX only.
class Unprivileged {
public:
    // The piece's text, or a text starting with "child failed" when the
    // child could not drop its privileges or did not end normally.
    static QString run(const std::function<QString()>& piece);
    // Folders the child must work in are opened to everyone first.
    static bool openToAll(const QString& path);
};
