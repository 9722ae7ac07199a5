#pragma once
// The line speeds and parities a port is opened with, in the order the lists offer them. A
// module is told a new speed by its index in the same table.

#include <array>

namespace orvane {

inline constexpr std::array<int, 6> kBaudTable = {2400, 4800, 9600, 19200, 38400, 115200};
/// 9600: what a port is opened with until the user chooses.
inline constexpr int kDefaultBaudIndex = 2;
inline constexpr std::array<char, 3> kParityTable = {'N', 'O', 'E'};

/// The index of `baudRate` in kBaudTable, or -1.
constexpr int BaudIndexOf(int baudRate) {
  for (std::size_t i = 0; i < kBaudTable.size(); ++i)
    if (kBaudTable[i] == baudRate) return static_cast<int>(i);
  return -1;
}

}  // namespace orvane
