// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/focus.h"

#include <algorithm>
#include <vector>

namespace forms {

bool canFocus(const FormState& form, int control) {
  return control >= 0 && form.controls[size_t(control)].focusable() && form.shown(control);
}

int nextInTabOrder(const FormState& form, int from, int direction) {
  std::vector<int> order;
  for (int i = 0; i < int(form.controls.size()); ++i)
    if (canFocus(form, i) || i == from) order.push_back(i);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return form.controls[size_t(a)].layout.tabIndex < form.controls[size_t(b)].layout.tabIndex;
  });
  int n = int(order.size());
  if (n == 0) return -1;
  auto at = std::find(order.begin(), order.end(), from);
  int start = at == order.end() ? (direction > 0 ? -1 : n) : int(at - order.begin());
  for (int step = 1; step <= n; ++step) {
    int k = ((start + direction * step) % n + n) % n;
    if (canFocus(form, order[size_t(k)])) return order[size_t(k)];
  }
  return -1;
}

}  // namespace forms
