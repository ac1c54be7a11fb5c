/*
 * Runs a bot flock on a thread of its own. Tickets from other threads queue under a mutex, and
 * each step moves them into the flock, steps it and publishes the flying count through an atomic.
 * The flock itself has no lock, so it is touched elsewhere only once that thread is joined.
 */
#include "app/BotPilots.h"

#include <pthread.h>
#include <time.h>

#include <chrono>

#include "platform/EnetNetwork.h"
#include "platform/EnetRoomService.h"

namespace app {

BotPilots::BotPilots(BotPilotsConfig config)
    : config_(std::move(config)),
      network_(std::make_shared<platform::EnetNetwork>()),
      flock_(config_.maxBots, config_.seed,
             [this](platform::RoomClientConfig c) -> std::unique_ptr<platform::RoomClient> {
                 // Read when a client is made, not at construction, so the port given to start()
                 // is the one used.
                 c.host = config_.host;
                 c.port = config_.port;
                 return std::make_unique<platform::EnetRoomService>(c, network_);
             }) {}

BotPilots::~BotPilots() {
    stop();
}

void BotPilots::start(std::uint16_t port) {
    if (thread_.joinable()) return;
    config_.port = port;
    stop_ = false;
    thread_ = std::thread([this] { run(); });
}

// Joins before clearing, since the running thread may be inside the flock. Tickets still in calls_
// stay for a later start().
void BotPilots::stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    flock_.clear();
    flying_ = 0;
}

double BotPilots::cpuSeconds() {
    double cpu = network_->cpuSeconds();
    clockid_t id;
    timespec ts{};
    if (thread_.joinable() && pthread_getcpuclockid(thread_.native_handle(), &id) == 0 &&
        clock_gettime(id, &ts) == 0)
        cpu += static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
    return cpu;
}

std::uint64_t BotPilots::networkWakeups() const {
    return network_->wakeups();
}

void BotPilots::call(std::uint64_t ticket) {
    std::lock_guard lock(mutex_);
    calls_.push_back(ticket);
}

void BotPilots::run() {
    using Clock = std::chrono::steady_clock;
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(config_.stepSeconds));
    auto next = Clock::now();
    while (!stop_) {
        step();
        // Counted from the last deadline, not from now: at 20 ms, a 5 ms step sleeps 15 ms.
        next += period;
        const auto now = Clock::now();
        // Behind by more than a step (a slow machine): the pilots skip ahead instead of catching up.
        if (next < now - period) next = now;
        std::this_thread::sleep_until(next);
    }
}

void BotPilots::step() {
    std::vector<std::uint64_t> calls;
    {
        std::lock_guard lock(mutex_);
        // Swapping keeps the lock brief, so call() never waits for a whole step.
        calls.swap(calls_);
    }
    for (std::uint64_t ticket : calls) flock_.call(ticket);
    {
        // What the pilots send this step wakes their network thread once, when the last one has stepped.
        platform::EnetNetwork::Batch batch(*network_);
        flock_.step(static_cast<float>(config_.stepSeconds));
    }
    flying_ = flock_.flying();
}

}  // namespace app
