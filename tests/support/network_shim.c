// Preloaded into every test and every program a test starts, this stands for the network in front
// of them.
// - Loopback only: a connection or datagram to an address outside 127.0.0.0/8 and ::1 is refused
//   (ENETUNREACH), and a name lookup that would ask a DNS server (a name that is neither an
//   address, "localhost" nor in /etc/hosts) answers "no such name" without a packet. Each is
//   written as one line to the file SONVIA_NETWORK_GUARD_LOG names ("packet ..." / "lookup ...").
// - A LAN peer: SONVIA_TEST_PEER_AS="127.0.0.77=192.168.77.77" rewrites what getpeername and
//   accept report and the sender of datagrams received (recvmsg, recvfrom), and sends whatever
//   the program addresses to 192.168.77.77 to 127.0.0.77 instead.
// - Names with several addresses: SONVIA_TEST_NAMES="media.test=127.0.0.2,127.0.0.1" answers a
//   lookup of media.test with those addresses, in that order, without asking anybody.
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

// Defines libc's own socket and lookup names, so calls from the program land here first; each
// wrapper finds the next definition with dlsym and calls it through a static pointer. On the way
// out, an IPv4 destination is mapped back to loopback before the loopback check, because the
// peer's seen address would otherwise be refused. On the way in, the real call runs first and the
// reported sender or peer is rewritten afterwards. Lookups try the test's name list, then the
// local names, and otherwise fail. The rules come from environment variables read again at each
// use, so a test can change them while it runs.
static void guardLog(const char *kind, const char *what)
{
    const char *path = getenv("SONVIA_NETWORK_GUARD_LOG");
    // Without a log file the refusals still happen; only the line is dropped.
    if (!path || !*path)
        return;
    char exe[256] = "?";
    // readlink adds no terminating zero, so one byte is kept free for it; on failure the name
    // stays "?".
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0)
        exe[n] = 0;
    char line[768];
    const int len = snprintf(line, sizeof line, "%s %s (pid %d, %s)\n", kind, what, (int)getpid(), exe);
    // Several processes may share this file: O_APPEND with one write per line puts each line at
    // the current end instead of over another's.
    const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    // snprintf returns the length the whole text would need, so a cut line is written as the 767
    // bytes that are really in the buffer.
    if (len > 0)
        (void)!write(fd, line, (size_t)(len < (int)sizeof line ? len : (int)sizeof line - 1));
    close(fd);
}

// True for a destination outside this machine's loopback network (other families pass).
static int outsideLoopback(const struct sockaddr *addr, socklen_t len, char *text, size_t size)
{
    // No address means a send on a connected socket, whose destination was already checked in
    // connect.
    if (!addr)
        return 0;
    char host[INET6_ADDRSTRLEN] = "";
    if (addr->sa_family == AF_INET && len >= sizeof(struct sockaddr_in)) {
        const struct sockaddr_in *in = (const struct sockaddr_in *)addr;
        const uint32_t a = ntohl(in->sin_addr.s_addr);
        if ((a >> 24) == 127 || a == INADDR_ANY)
            return 0;
        inet_ntop(AF_INET, &in->sin_addr, host, sizeof host);
        snprintf(text, size, "%s:%u", host, ntohs(in->sin_port));
        return 1;
    }
    if (addr->sa_family == AF_INET6 && len >= sizeof(struct sockaddr_in6)) {
        const struct sockaddr_in6 *in6 = (const struct sockaddr_in6 *)addr;
        const struct in6_addr *a = &in6->sin6_addr;
        if (IN6_IS_ADDR_LOOPBACK(a) || IN6_IS_ADDR_UNSPECIFIED(a) || (IN6_IS_ADDR_V4MAPPED(a) && a->s6_addr[12] == 127))
            return 0;
        inet_ntop(AF_INET6, a, host, sizeof host);
        snprintf(text, size, "[%s]:%u", host, ntohs(in6->sin6_port));
        return 1;
    }
    return 0;
}

// Refuses a send or connect to outside loopback: 1 when refused (errno set, line logged).
static int refuseOutside(const char *call, const struct sockaddr *addr, socklen_t len)
{
    char text[96];
    if (!outsideLoopback(addr, len, text, sizeof text))
        return 0;
    char what[160];
    snprintf(what, sizeof what, "%s to %s", call, text);
    guardLog("packet", what);
    // Set after the logging, whose own file calls may change errno.
    errno = ENETUNREACH;
    return 1;
}

// True when `name` is listed in /etc/hosts (such a lookup asks no DNS server).
static int inHostsFile(const char *name)
{
    FILE *f = fopen("/etc/hosts", "re");
    if (!f)
        return 0;
    char line[1024];
    int found = 0;
    while (!found && fgets(line, sizeof line, f)) {
        char *hash = strchr(line, '#');
        if (hash)
            *hash = 0;
        char *save = NULL;
        char *tok = strtok_r(line, " \t\r\n", &save); // the address
        while (tok && (tok = strtok_r(NULL, " \t\r\n", &save)))
            if (strcasecmp(tok, name) == 0)
                found = 1;
    }
    fclose(f);
    return found;
}

// Tells whether a name can be resolved without a DNS server: localhost and names below it, numeric
// addresses, and names in the hosts file. getaddrinfo lets only these through to the real lookup.
static int localName(const char *name)
{
    // A final dot only marks the name as fully qualified, so "localhost." is compared as its first
    // 9 characters.
    size_t n = strlen(name);
    if (n && name[n - 1] == '.')
        --n;
    static const char suffix[] = ".localhost";
    const size_t s = sizeof suffix - 1;
    // The strict n > s asks for at least one character before the suffix, so "a.localhost" matches
    // and ".localhost" alone does not.
    if ((n == 9 && strncasecmp(name, "localhost", 9) == 0) || (n > s && strncasecmp(name + n - s, suffix, s) == 0))
        return 1;
    unsigned char buf[sizeof(struct in6_addr)];
    char plain[256];
    // A name too long for the copy counts as not local, and its lookup is refused.
    if (n >= sizeof plain)
        return 0;
    memcpy(plain, name, n);
    plain[n] = 0;
    return inet_pton(AF_INET, plain, buf) == 1 || inet_pton(AF_INET6, plain, buf) == 1 || inHostsFile(plain);
}

// The addresses SONVIA_TEST_NAMES gives `node` ("name=address,address;name=address"): the
// answer chained from a numeric lookup of each, in order. 0 when the name is not listed.
static int namedAnswer(const char *node, const char *service, const struct addrinfo *hints, struct addrinfo **res,
                       int (*real)(const char *, const char *, const struct addrinfo *, struct addrinfo **))
{
    const char *rules = getenv("SONVIA_TEST_NAMES");
    const size_t n = strlen(node);
    for (const char *rule = rules; rule && *rule; rule = strchr(rule, ';') ? strchr(rule, ';') + 1 : NULL) {
        const char *eq = strchr(rule, '=');
        const char *end = strchr(rule, ';');
        if (!eq || (end && end < eq) || (size_t)(eq - rule) != n || strncasecmp(rule, node, n) != 0)
            continue;
        // The caller's hints are kept, so socket type and family still filter the answer;
        // AI_NUMERICHOST makes sure that a malformed address fails instead of being looked up as a
        // name.
        struct addrinfo numeric = hints ? *hints : (struct addrinfo){0};
        numeric.ai_flags |= AI_NUMERICHOST;
        struct addrinfo *first = NULL, **tail = &first;
        for (const char *a = eq + 1; a && *a && *a != ';'; a = strchr(a, ',') ? strchr(a, ',') + 1 : NULL) {
            char address[INET6_ADDRSTRLEN];
            size_t len = strcspn(a, ",;");
            if (len >= sizeof address)
                continue;
            memcpy(address, a, len);
            address[len] = 0;
            struct addrinfo *found = NULL;
            // Goes straight to the real function, not back through the wrapper; an address it
            // turns down is left out and the others still count.
            if (real(address, service, &numeric, &found) != 0)
                continue;
            *tail = found;
            // One numeric lookup can return several entries, one per socket type, so the tail
            // moves past all of them before the next address is chained on.
            while (*tail)
                tail = &(*tail)->ai_next;
        }
        *res = first;
        // -1 means listed but with no usable address; the caller then answers "no such name" and
        // does not go on to the other checks.
        return first ? 1 : -1;
    }
    return 0;
}

int getaddrinfo(const char *node, const char *service, const struct addrinfo *hints, struct addrinfo **res)
{
    static int (*real)(const char *, const char *, const struct addrinfo *, struct addrinfo **);
    if (!real)
        real = (int (*)(const char *, const char *, const struct addrinfo *, struct addrinfo **))dlsym(RTLD_NEXT, "getaddrinfo");
    // A null node or a numeric-only request never asks a DNS server, so both go directly to the
    // real function.
    if (node && !(hints && (hints->ai_flags & AI_NUMERICHOST))) {
        const int named = namedAnswer(node, service, hints, res, real);
        if (named)
            return named > 0 ? 0 : EAI_NONAME;
    }
    if (node && !(hints && (hints->ai_flags & AI_NUMERICHOST)) && !localName(node)) {
        guardLog("lookup", node);
        return EAI_NONAME;
    }
    return real(node, service, hints, res);
}

static int peerRule(struct in_addr *from, struct in_addr *to)
{
    const char *rule = getenv("SONVIA_TEST_PEER_AS");
    if (!rule)
        return 0;
    const char *eq = strchr(rule, '=');
    // Leaves room for the terminating zero in left.
    if (!eq || eq - rule >= 64)
        return 0;
    char left[64];
    memcpy(left, rule, (size_t)(eq - rule));
    left[eq - rule] = 0;
    return inet_pton(AF_INET, left, from) == 1 && inet_pton(AF_INET, eq + 1, to) == 1;
}

// Changes only the address and leaves the port, so the caller sees the peer's real port. Callers
// run it after the real call has succeeded, when addr and len hold what the kernel filled in.
static void rewritePeer(struct sockaddr *addr, socklen_t *len)
{
    struct in_addr from, to;
    // The address may be absent because the caller did not ask for it, or shorter than an IPv4
    // one. peerRule comes last, so from and to are set whenever the code goes on.
    if (!addr || !len || *len < sizeof(struct sockaddr_in) || addr->sa_family != AF_INET || !peerRule(&from, &to))
        return;
    struct sockaddr_in *in = (struct sockaddr_in *)addr;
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
    // Works on the caller's copy, since the program's own address is const. The result may point
    // into that copy, which must therefore live until the real call returns.
    memcpy(copy, addr, sizeof *copy);
    if (copy->sin_addr.s_addr != to.s_addr)
        return addr;
    copy->sin_addr = from;
    return (const struct sockaddr *)copy;
}

int connect(int fd, const struct sockaddr *addr, socklen_t len)
{
    static int (*real)(int, const struct sockaddr *, socklen_t);
    if (!real)
        real = (int (*)(int, const struct sockaddr *, socklen_t))dlsym(RTLD_NEXT, "connect");
    struct sockaddr_in copy;
    const struct sockaddr *to = backToLoopback(addr, len, &copy);
    if (refuseOutside("connect", to, len))
        return -1;
    return real(fd, to, len);
}

ssize_t sendto(int fd, const void *buf, size_t n, int flags, const struct sockaddr *addr, socklen_t len)
{
    static ssize_t (*real)(int, const void *, size_t, int, const struct sockaddr *, socklen_t);
    if (!real)
        real = (ssize_t (*)(int, const void *, size_t, int, const struct sockaddr *, socklen_t))dlsym(RTLD_NEXT, "sendto");
    struct sockaddr_in copy;
    const struct sockaddr *to = backToLoopback(addr, len, &copy);
    if (refuseOutside("sendto", to, len))
        return -1;
    return real(fd, buf, n, flags, to, len);
}

ssize_t sendmsg(int fd, const struct msghdr *msg, int flags)
{
    static ssize_t (*real)(int, const struct msghdr *, int);
    if (!real)
        real = (ssize_t (*)(int, const struct msghdr *, int))dlsym(RTLD_NEXT, "sendmsg");
    // Without a destination there is nothing to map or check.
    if (!msg || !msg->msg_name)
        return real(fd, msg, flags);
    struct sockaddr_in copy;
    // The header is copied so that the new name pointer does not show up in the caller's message;
    // buffers and control data are still shared with it.
    struct msghdr m = *msg;
    m.msg_name = (void *)backToLoopback((const struct sockaddr *)msg->msg_name, msg->msg_namelen, &copy);
    if (refuseOutside("sendmsg", (const struct sockaddr *)m.msg_name, m.msg_namelen))
        return -1;
    return real(fd, &m, flags);
}

int sendmmsg(int fd, struct mmsghdr *msgs, unsigned int count, int flags)
{
    static int (*real)(int, struct mmsghdr *, unsigned int, int);
    if (!real)
        real = (int (*)(int, struct mmsghdr *, unsigned int, int))dlsym(RTLD_NEXT, "sendmmsg");
    // The whole batch is checked before anything is sent, so one outside destination refuses all
    // of its messages.
    for (unsigned int i = 0; msgs && i < count; ++i) {
        struct sockaddr_in copy;
        const struct sockaddr *to = backToLoopback((const struct sockaddr *)msgs[i].msg_hdr.msg_name,
                                                   msgs[i].msg_hdr.msg_namelen, &copy);
        if (refuseOutside("sendmmsg", to, msgs[i].msg_hdr.msg_namelen))
            return -1;
        // The mapped address is written into the caller's own buffer, because copy ends with this
        // round of the loop while the real call comes after it. It fits: a changed address means
        // that the name was at least a sockaddr_in long.
        if (to != msgs[i].msg_hdr.msg_name)
            memcpy(msgs[i].msg_hdr.msg_name, to, sizeof copy);
    }
    return real(fd, msgs, count, flags);
}

ssize_t recvmsg(int fd, struct msghdr *msg, int flags)
{
    static ssize_t (*real)(int, struct msghdr *, int);
    if (!real)
        real = (ssize_t (*)(int, struct msghdr *, int))dlsym(RTLD_NEXT, "recvmsg");
    const ssize_t r = real(fd, msg, flags);
    // The kernel has set msg_namelen to the sender's address length by now; where it gives no
    // sender the length is 0 and rewritePeer leaves the buffer alone.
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
    // A zero-byte result can be an empty datagram that has a sender, so it is rewritten too.
    if (r >= 0)
        rewritePeer(addr, len);
    return r;
}
