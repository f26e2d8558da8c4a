#pragma once
// Holders that own themselves while their asynchronous call is pending (shares, leaderboard
// finds, uploads and downloads). Steam's shutdown deletes those still waiting.
#include <vector>

class PendingHolder {
public:
    PendingHolder() { All().push_back(this); }
    virtual ~PendingHolder() {
        std::vector<PendingHolder*>& all = All();
        for (auto it = all.begin(); it != all.end(); ++it)
            if (*it == this) {
                all.erase(it);
                break;
            }
    }
    PendingHolder(const PendingHolder&) = delete;
    PendingHolder& operator=(const PendingHolder&) = delete;

    static void DeleteAll() {
        while (!All().empty()) delete All().back();
    }

private:
    static std::vector<PendingHolder*>& All() {
        static std::vector<PendingHolder*> all;
        return all;
    }
};
