#pragma once
// A fault met again and again is one fault: a save retried at every screen change while the disk
// stays full tells its line on stderr the first time, and again only when the line changes (another
// reason, another record) or after the fault has ended. What the game shows the player is kept
// apart from this and is not gated by it.

#include <string>

class CToldOnce {
public:
    // Whether `line` is news (not the line told last); it is remembered as told either way.
    [[nodiscard]] bool IsNews(const std::string& line) {
        const bool news = line != m_Told;
        m_Told = line;
        return news;
    }
    // The fault has ended: whatever comes next is news.
    void Clear() { m_Told.clear(); }

private:
    std::string m_Told;
};
