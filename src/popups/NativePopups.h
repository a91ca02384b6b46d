#pragma once
// The plain wrappers the popup view speaks through: each keeps a popup's texts (and link)
// and opens the popup component that shows them. They own no scene object.

#include <string>

namespace TrevikAds {

// A two-button dialog whose first button may open a web page.
class NativeDialog {
public:
    std::string title, message, yesButton, noButton, urlString;

    // Buttons "Yes" and "No".
    NativeDialog(std::string title, std::string message);
    NativeDialog(std::string title, std::string message, std::string yesButtonText,
                 std::string noButtonText);
    void SetUrlString(std::string url) { urlString = std::move(url); }
    // Opens an AndroidDialog with the four texts and the link.
    void init();
};

// A one-button message.
class NativeMessage {
public:
    // With the button "Try Again": the offline notice.
    NativeMessage(const std::string& title, const std::string& message);
    NativeMessage(const std::string& title, const std::string& message, const std::string& ok);
    NativeMessage() = default;
    void init(const std::string& title, const std::string& message, const std::string& ok);
};

// The rating question. It opens the two-button dialog (not the rate-us popup), whose first
// button then opens `appLink`, the store's page of the game.
class NativeRateUS {
public:
    std::string title, message, yesButton, noButton, appLink;

    // Buttons "Rate" and "Later".
    NativeRateUS(std::string title, std::string message);
    NativeRateUS(std::string title, std::string message, std::string yesButtonText,
                 std::string noButtonText);
    void SetUrlString(std::string url) { appLink = std::move(url); }
    void init();
};

}  // namespace TrevikAds
