#pragma once
// Message boxes: their icons and the two captions the program's boxes carry.

#include <string_view>

namespace orvane {

enum class PromptIcon { None, Information, Warning, Error };

/// The caption of most boxes.
inline constexpr std::string_view kMessageCaption = "Message";
/// The caption of boxes that carry the application's name.
inline constexpr std::string_view kAppName = "Orvane";

}  // namespace orvane
