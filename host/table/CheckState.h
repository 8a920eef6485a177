#pragma once

// Check states of table cells. The numbers are part of the table library's interface.
enum class CheckState : int
{
    None = 0,
    Selected = 1,
    NotSelected = 2,
};
