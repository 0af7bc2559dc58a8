#pragma once

#include <QIcon>

// The main window's picture lists, by 1-based position. A position without a
// picture gives a null icon.

// Tool icons: every tool window takes its window icon from here.
namespace ImageList3 {
QIcon icon(int position);
}

// The status-bar traffic pictures: 1 both screens lit, 2 the front screen lit,
// 3 the back screen lit, 4 both dark (idle).
namespace ImageList1 {
QIcon icon(int position);
}

// The bandwidth monitor's picture: a globe at position 5.
namespace ImageList2 {
QIcon icon(int position);
}

// The program's own icon, and the port scanner report's.
QIcon applicationIcon();
QIcon portScannerReportIcon();
