/*
 * Runs one function on a Win32 thread. Start stores the work inside the object and passes the
 * object's address to Run, so the object must outlive the thread, which the destructor's wait
 * ensures.
 */
#include "Thread.h"

#include "Error.h"

namespace os {

Thread::~Thread()
{
    if (!handle_)
        return;
    WaitForSingleObject(handle_, INFINITE);
    CloseHandle(handle_);
}

void Thread::Start(std::function<void()> work)
{
    work_ = std::move(work);
    handle_ = CreateThread(nullptr, 0, &Thread::Run, this, 0, nullptr);
    if (!handle_)
        throw orbelin::Error("Cannot start a thread");
}

bool Thread::Finished() const { return handle_ && WaitForSingleObject(handle_, 0) == WAIT_OBJECT_0; }

DWORD WINAPI Thread::Run(LPVOID self)
{
    static_cast<Thread*>(self)->work_();
    return 0;
}

} // namespace os
