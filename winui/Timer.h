#pragma once
// Runs a handler on the window thread at a fixed interval while started.
#include <windows.h>

#include <functional>

namespace winui {

class Timer {
public:
    Timer() = default;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    ~Timer();

    void Start(int milliseconds, std::function<void()> onTick);
    void Stop();

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD);
    UINT_PTR id_ = 0;
    std::function<void()> onTick_;
};

} // namespace winui
