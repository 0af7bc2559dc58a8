#pragma once

#include <functional>

class QAbstractItemView;

// Runs `open` when the user opens the selected row of a list: a double click
// anywhere in the list while it has rows (also below the last row, where no
// row is hit), or Enter in the list, which the list then keeps from the
// window's main button. Nothing happens in an empty list.
void openRowsWith(QAbstractItemView* list, std::function<void()> open);
