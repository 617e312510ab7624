// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of the archive and its entries' names: the ZIP entries (rules 1,
// 39, 48), paths, short names and namespaces (2 to 5), where files stand
// (40, 41) and byte-order marks (7, 44).
#pragma once

#include "archive/checks/checkcontext.h"
#include "archive/finding.h"

#include <QList>

class ArchiveNamesCheck {
public:
    static void run(const CheckContext& c, QList<Finding>* out);
};
