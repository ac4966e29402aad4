// The real-X test program: one Xvfb for the whole process, started only when tests run
// (listing them needs no server).
#include "x11/x_session.h"

#include <gtest/gtest.h>

namespace {

class XServerEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        auto& session = x11test::XSession::Get();
        if (!session.Start())
            FAIL() << session.Error();
        else if (session.WantsWindowManager() && !session.StartWindowManager())
            FAIL() << session.Error();
    }
    void TearDown() override { x11test::XSession::Get().Stop(); }
};

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new XServerEnvironment);
    return RUN_ALL_TESTS();
}
