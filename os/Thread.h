#pragma once
// Work beside the window thread: a plain Win32 thread (the shipped programs' runtime has
// no std::thread), a lock and a gate to share state with it.
#include <windows.h>

#include <functional>

namespace os {

class Thread {
public:
    Thread() = default;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;
    // Waits for the work to end.
    ~Thread();

    // Runs work on a new thread; work must not throw.
    void Start(std::function<void()> work);
    bool Finished() const;

private:
    static DWORD WINAPI Run(LPVOID self);
    HANDLE handle_ = nullptr;
    std::function<void()> work_;
};

class Mutex {
public:
    Mutex() { InitializeCriticalSection(&section_); }
    ~Mutex() { DeleteCriticalSection(&section_); }
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;
    void Lock() { EnterCriticalSection(&section_); }
    void Unlock() { LeaveCriticalSection(&section_); }

private:
    CRITICAL_SECTION section_;
};

class Locked {
public:
    explicit Locked(Mutex& mutex) : mutex_(mutex) { mutex_.Lock(); }
    ~Locked() { mutex_.Unlock(); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

private:
    Mutex& mutex_;
};

// Open or closed; a thread waits at a closed gate until it is opened.
class Gate {
public:
    Gate() : event_(CreateEventA(nullptr, TRUE, TRUE, nullptr)) {}
    ~Gate() { CloseHandle(event_); }
    Gate(const Gate&) = delete;
    Gate& operator=(const Gate&) = delete;
    void Open() { SetEvent(event_); }
    void Close() { ResetEvent(event_); }
    void Pass() const { WaitForSingleObject(event_, INFINITE); }

private:
    HANDLE event_;
};

} // namespace os
