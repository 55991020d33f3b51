#include "viewer/besidejob.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QThreadPool>

#include <algorithm>

namespace beside {

namespace detail {

Receiver::Receiver(QObject* owner, std::shared_ptr<Link> link) : QObject(owner), link_(std::move(link)) {}

Receiver::~Receiver() {
    std::lock_guard<std::mutex> lock(link_->m);
    link_->receiver = nullptr;
    link_->stop = true;
}

namespace {

std::mutex g_hookMutex;
std::function<void()> g_hook;

QThreadPool& pool() {
    // Drained while the application object goes, before the program's
    // static data that a job may still use.
    static QThreadPool* const p = [] {
        auto* created = new QThreadPool;
        // A window's check and its terms run side by side, and neither waits
        // behind another window's long check.
        created->setMaxThreadCount(std::max(4, QThread::idealThreadCount()));
        qAddPostRoutine([] { waitForAll(); });
        return created;
    }();
    return *p;
}

} // namespace

void start(std::function<void()> job) {
    pool().start(std::move(job));
}

void started() {
    std::function<void()> hook;
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        hook = g_hook;
    }
    if (hook) hook();
}

void post(const std::shared_ptr<Link>& link, std::function<void()> deliver) {
    // Under the lock the receiver cannot go; the event posted here is removed
    // with it should the owner go before the GUI thread takes the event.
    std::lock_guard<std::mutex> lock(link->m);
    QObject* r = link->receiver;
    if (!r) return;
    QMetaObject::invokeMethod(
        r,
        [r, deliver = std::move(deliver)] {
            r->deleteLater();
            deliver();
        },
        Qt::QueuedConnection);
}

} // namespace detail

void waitForAll() {
    detail::pool().waitForDone();
}

void setStartHook(std::function<void()> hook) {
    std::lock_guard<std::mutex> lock(detail::g_hookMutex);
    detail::g_hook = std::move(hook);
}

} // namespace beside
