#pragma once

#include <string>

// Something a map note can ask for the text it posts when the player clicks it.
class CSummarySource
{
public:
    virtual ~CSummarySource() = default;
    virtual std::string GetSummaryText(int /*flag*/) const { return {}; }
};
