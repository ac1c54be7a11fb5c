// Whether the network can be used at all. Asked before the cloud services are tried; it looks only at
// this machine's own interfaces and never sends anything.
#pragma once

namespace platform {

class Reachability {
public:
    virtual ~Reachability() = default;
    virtual bool isReachable() const = 0;
};

// A fixed answer, for tests.
class FixedReachability final : public Reachability {
public:
    explicit FixedReachability(bool reachable) : reachable_(reachable) {}
    bool isReachable() const override { return reachable_; }
    void set(bool reachable) { reachable_ = reachable; }

private:
    bool reachable_;
};

// True while some network interface other than loopback is up and running with a routable address
// (IPv4, or IPv6 beyond link-local, which every interface has as soon as it is up).
class SystemReachability final : public Reachability {
public:
    bool isReachable() const override;
};

}  // namespace platform
