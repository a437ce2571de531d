#include <gtest/gtest.h>

#include "Net/HttpClient.h"

namespace {

struct RedactCase {
    const char* url;
    const char* logged;
};

class RedactUrl : public ::testing::TestWithParam<RedactCase> {};

TEST_P(RedactUrl, HidesCredentialsAndSecretParameters) {
    EXPECT_EQ(Net::RedactUrl(GetParam().url), GetParam().logged);
}

INSTANTIATE_TEST_SUITE_P(
    Urls, RedactUrl,
    ::testing::Values(
        RedactCase{"https://cdn.example.com/p/1/textures/a.ktx2", "https://cdn.example.com/p/1/textures/a.ktx2"},
        RedactCase{"https://user:hunter2@cdn.example.com/a.png", "https://cdn.example.com/a.png"},
        RedactCase{"https://user@cdn.example.com", "https://cdn.example.com"},
        RedactCase{"http://a:b@c@host:8080/x?y=1", "http://host:8080/x?y=1"},
        RedactCase{"https://h/a?token=abc&size=2&api_key=k1&Signature=s&X-Amz-Credential=c&sig=z",
                   "https://h/a?token=***&size=2&api_key=***&Signature=***&X-Amz-Credential=***&sig=***"},
        RedactCase{"https://h/a?password=p&auth=q&access_token=t&flag&v=", "https://h/a?password=***&auth=***&access_token=***&flag&v="},
        RedactCase{"https://h/a?x=1#access_token=secret", "https://h/a?x=1"},
        RedactCase{"https://u:p@h?key=1", "https://h?key=***"}, RedactCase{"", ""}));

}  // namespace
