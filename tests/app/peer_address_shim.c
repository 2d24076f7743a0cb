// Preloaded into the program under test, this stands for a network in front of it: connections
// from one loopback address appear to come from another (a LAN peer's) address.
// SONVIA_TEST_PEER_AS="127.0.0.77=192.168.77.77" rewrites what getpeername and accept report
// and the sender of datagrams received (recvmsg, recvfrom),
// and sends whatever the program addresses to 192.168.77.77 to 127.0.0.77 instead, so that no
// packet leaves the loopback network.
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>

// Sits between the program and libc's socket calls and swaps one IPv4 address for another in both
// directions. Each wrapper looks up the next definition of its own name with dlsym(RTLD_NEXT) on
// first use and keeps the pointer in a static. Addresses coming in are changed by rewritePeer
// after the real call has filled them, and addresses going out by backToLoopback before the real
// call sees them. Both get their pair from peerRule, which reads the environment anew, so with no
// usable rule the calls pass through unchanged.
static int peerRule(struct in_addr *from, struct in_addr *to)
{
    const char *rule = getenv("SONVIA_TEST_PEER_AS");
    if (!rule)
        return 0;
    const char *eq = strchr(rule, '=');
    // The left side may have at most 63 characters, which leaves room in the buffer for the
    // terminator.
    if (!eq || eq - rule >= 64)
        return 0;
    char left[64];
    memcpy(left, rule, (size_t)(eq - rule));
    left[eq - rule] = 0;
    // A bad right side can leave `from` already written, so callers use the pair only when this
    // returns nonzero.
    return inet_pton(AF_INET, left, from) == 1 && inet_pton(AF_INET, eq + 1, to) == 1;
}

static void rewritePeer(struct sockaddr *addr, socklen_t *len)
{
    struct in_addr from, to;
    // The rule comes last, so the environment is parsed only for IPv4 addresses.
    if (!addr || !len || *len < sizeof(struct sockaddr_in) || addr->sa_family != AF_INET || !peerRule(&from, &to))
        return;
    struct sockaddr_in *in = (struct sockaddr_in *)addr;
    // Both values are in network byte order and compare directly; the port stays as it was.
    if (in->sin_addr.s_addr == from.s_addr)
        in->sin_addr = to;
}

int getpeername(int fd, struct sockaddr *addr, socklen_t *len)
{
    static int (*real)(int, struct sockaddr *, socklen_t *);
    if (!real)
        real = (int (*)(int, struct sockaddr *, socklen_t *))dlsym(RTLD_NEXT, "getpeername");
    const int r = real(fd, addr, len);
    if (r == 0)
        rewritePeer(addr, len);
    return r;
}

int accept4(int fd, struct sockaddr *addr, socklen_t *len, int flags)
{
    static int (*real)(int, struct sockaddr *, socklen_t *, int);
    if (!real)
        real = (int (*)(int, struct sockaddr *, socklen_t *, int))dlsym(RTLD_NEXT, "accept4");
    const int r = real(fd, addr, len, flags);
    // Success is a descriptor, not 0 as with getpeername.
    if (r >= 0)
        rewritePeer(addr, len);
    return r;
}

int accept(int fd, struct sockaddr *addr, socklen_t *len)
{
    static int (*real)(int, struct sockaddr *, socklen_t *);
    if (!real)
        real = (int (*)(int, struct sockaddr *, socklen_t *))dlsym(RTLD_NEXT, "accept");
    const int r = real(fd, addr, len);
    if (r >= 0)
        rewritePeer(addr, len);
    return r;
}

// The way back: a destination of the peer's seen address goes to its loopback address.
static const struct sockaddr *backToLoopback(const struct sockaddr *addr, socklen_t len, struct sockaddr_in *copy)
{
    struct in_addr from, to;
    if (!addr || len < sizeof(struct sockaddr_in) || addr->sa_family != AF_INET || !peerRule(&from, &to))
        return addr;
    // The caller's address is const, so the change is made in a copy.
    memcpy(copy, addr, sizeof *copy);
    if (copy->sin_addr.s_addr != to.s_addr)
        return addr;
    copy->sin_addr = from;
    // This points into the caller's `copy`, which must therefore live until the real call returns.
    return (const struct sockaddr *)copy;
}

int connect(int fd, const struct sockaddr *addr, socklen_t len)
{
    static int (*real)(int, const struct sockaddr *, socklen_t);
    if (!real)
        real = (int (*)(int, const struct sockaddr *, socklen_t))dlsym(RTLD_NEXT, "connect");
    struct sockaddr_in copy;
    return real(fd, backToLoopback(addr, len, &copy), len);
}

ssize_t sendto(int fd, const void *buf, size_t n, int flags, const struct sockaddr *addr, socklen_t len)
{
    static ssize_t (*real)(int, const void *, size_t, int, const struct sockaddr *, socklen_t);
    if (!real)
        real = (ssize_t (*)(int, const void *, size_t, int, const struct sockaddr *, socklen_t))dlsym(RTLD_NEXT, "sendto");
    struct sockaddr_in copy;
    // A null destination, usual on a connected socket, comes back from the helper as null.
    return real(fd, buf, n, flags, backToLoopback(addr, len, &copy), len);
}

ssize_t sendmsg(int fd, const struct msghdr *msg, int flags)
{
    static ssize_t (*real)(int, const struct msghdr *, int);
    if (!real)
        real = (ssize_t (*)(int, const struct msghdr *, int))dlsym(RTLD_NEXT, "sendmsg");
    if (!msg || !msg->msg_name)
        return real(fd, msg, flags);
    struct sockaddr_in copy;
    // Only the header is copied: buffers and control data are still the caller's, and its msg_name
    // stays unchanged.
    struct msghdr m = *msg;
    m.msg_name = (void *)backToLoopback((const struct sockaddr *)msg->msg_name, msg->msg_namelen, &copy);
    return real(fd, &m, flags);
}

ssize_t recvmsg(int fd, struct msghdr *msg, int flags)
{
    static ssize_t (*real)(int, struct msghdr *, int);
    if (!real)
        real = (ssize_t (*)(int, struct msghdr *, int))dlsym(RTLD_NEXT, "recvmsg");
    const ssize_t r = real(fd, msg, flags);
    if (r >= 0 && msg && msg->msg_name)
        rewritePeer((struct sockaddr *)msg->msg_name, &msg->msg_namelen);
    return r;
}

ssize_t recvfrom(int fd, void *buf, size_t n, int flags, struct sockaddr *addr, socklen_t *len)
{
    static ssize_t (*real)(int, void *, size_t, int, struct sockaddr *, socklen_t *);
    if (!real)
        real = (ssize_t (*)(int, void *, size_t, int, struct sockaddr *, socklen_t *))dlsym(RTLD_NEXT, "recvfrom");
    const ssize_t r = real(fd, buf, n, flags, addr, len);
    // Zero counts as success, since an empty datagram has a sender too.
    if (r >= 0)
        rewritePeer(addr, len);
    return r;
}
