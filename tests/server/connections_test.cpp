// The server's HTTP side under load: room for many clients connecting at once, and one body
// limit for every route.
#include "ServerClient.h"

#include <gtest/gtest.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace {

// The backlog of the TCP socket listening on the loopback port, as the kernel reports it
// (socket diagnostics: a listener's write queue field holds its backlog); -1 when none listens.
int listenBacklog(int port) {
    int fd = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (fd < 0) return -1;
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } message{};
    message.header.nlmsg_len = sizeof message;
    message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    message.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    message.request.sdiag_family = AF_INET;
    message.request.sdiag_protocol = IPPROTO_TCP;
    message.request.idiag_states = 1u << 10; // TCP_LISTEN
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    int backlog = -1;
    if (sendto(fd, &message, sizeof message, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) < 0) {
        close(fd);
        return -1;
    }
    alignas(nlmsghdr) char buffer[32768];
    for (bool done = false; !done;) {
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        int left = static_cast<int>(n);
        for (auto* h = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(h, left); h = NLMSG_NEXT(h, left)) {
            if (h->nlmsg_type == NLMSG_DONE || h->nlmsg_type == NLMSG_ERROR) {
                done = true;
                break;
            }
            const auto* diag = static_cast<const inet_diag_msg*>(NLMSG_DATA(h));
            if (ntohs(diag->id.idiag_sport) == port) backlog = static_cast<int>(diag->idiag_wqueue);
        }
    }
    close(fd);
    return backlog;
}

TEST(ServerConnections, ListensWithRoomForManyClientsAtOnce) {
    testsupport::GameServerFixture server;
    ASSERT_TRUE(server.start(2));
    EXPECT_GE(listenBacklog(server.port()), 128);
}

struct BodyCase {
    const char* name;
    std::string path; // under the base unless it starts with "/_test/"
    std::size_t size;
    int httpStatus;
};

class ServerBodyLimit : public ::testing::TestWithParam<BodyCase> {};

// A form body of exactly size bytes for the path.
std::string bodyFor(const std::string& path, std::size_t size) {
    std::string start;
    if (path == "/login/loginUser") {
        // A device id that long still makes a well-formed login: it only grows the envelope.
        std::string text = "dev::Pixel7::14::en::1.0.0::com.x::google::";
        std::string body = Envelope::encode(text, "loginInfo=");
        while (body.size() < size) {
            text.insert(0, std::string(std::max<std::size_t>(1, (size - body.size()) / 3), 'd'));
            body = Envelope::encode(text, "loginInfo=");
        }
        return body;
    }
    start = path == "/order/setPaylog" ? "user_id=0&order_id=1&log=" : "pad=";
    return start + std::string(size - start.size(), 'x');
}

TEST_P(ServerBodyLimit, OneLimitForEveryRoute) {
    testsupport::GameServerFixture server;
    ASSERT_TRUE(server.start(2));
    const BodyCase& c = GetParam();
    const std::string body = bodyFor(c.path, c.size);
    const bool control = c.path.rfind("/_test/", 0) == 0;
    auto answer = server.post(c.path, body, !control);
    EXPECT_EQ(answer.status, c.httpStatus) << body.size() << " bytes: " << answer.body.substr(0, 200);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ServerBodyLimit,
    ::testing::Values(BodyCase{"PlainPostPastTheLibrarysFormLimit", "/order/setPaylog", 100 * 1024, 200},
                      BodyCase{"PlainPostAtTheLimit", "/order/setPaylog", 1 << 20, 200},
                      BodyCase{"PlainPostPastTheLimit", "/order/setPaylog", (1 << 20) + 1, 413},
                      BodyCase{"EnvelopePastTheLibrarysFormLimit", "/login/loginUser", 64 * 1024, 200},
                      BodyCase{"ControlPastTheLibrarysFormLimit", "/_test/requests/clear", 100 * 1024, 200},
                      BodyCase{"ControlPastTheLimit", "/_test/requests/clear", (1 << 20) + 1, 413}),
    [](const ::testing::TestParamInfo<BodyCase>& info) { return std::string(info.param.name); });

} // namespace
