#pragma once

// Screen-reader interfaces for controls whose stock ones (Qt 6.4 on Linux)
// speak a value where a name belongs or claim a focus they do not have:
// - a combo box is named by its current text, even with a name or a
//   buddy caption; here it is named by those;
// - a page tab list is named by its current tab, so that the list and
//   that tab sound alike; here it is named by itself or by its tab widget;
// - an octet field passes the focus to its first box and then reports
//   that box's focus as its own; here only the box that has it does.
// Installed once for the whole program, before the first window is made.
void installAccessibleInterfaces();
