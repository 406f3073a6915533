#include "Timer.h"

#include <map>

#include "Window.h"

namespace winui {

namespace {

// A thread's timers without a window come back by the id the system chose.
std::map<UINT_PTR, Timer*>& Running()
{
    static std::map<UINT_PTR, Timer*> timers;
    return timers;
}

} // namespace

Timer::~Timer() { Stop(); }

void Timer::Start(int milliseconds, std::function<void()> onTick)
{
    Stop();
    onTick_ = std::move(onTick);
    id_ = SetTimer(nullptr, 0, static_cast<UINT>(milliseconds), &Timer::Tick);
    if (id_ != 0)
        Running()[id_] = this;
}

void Timer::Stop()
{
    if (id_ == 0)
        return;
    KillTimer(nullptr, id_);
    Running().erase(id_);
    id_ = 0;
}

void CALLBACK Timer::Tick(HWND, UINT, UINT_PTR id, DWORD)
{
    const auto found = Running().find(id);
    if (found != Running().end() && found->second->onTick_)
        RunHandler(found->second->onTick_);
}

} // namespace winui
