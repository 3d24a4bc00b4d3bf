// The parameter help of the editor, as data: one English text and its
// Russian translation per topic. German and Japanese readers get the
// English text. Kept apart from the code that picks them, so the texts can
// move into the translation files as they are.
#include "ui/editor/parameter_help.h"

namespace kelmor::ui {

const std::map<std::string_view, helpText>& fixedHelpTexts() {
  static const auto* table = new std::map<std::string_view, helpText>{
      {"idle", {"Minimum engine RPM (idle).", "Минимальные обороты двигателя (холостой ход)."}},
      {"redline",
       {"Engine redline in RPM. It limits the usable rev range and determines the calculated speed at redline in "
        "each gear.",
        "Отсечка двигателя в об/мин. Ограничивает рабочий диапазон оборотов и задаёт расчётную скорость на отсечке "
        "в каждой передаче."}},
      {"calibration speed",
       {"Reference speed in m/s used to calibrate the resistance curve. It is not a hard speed cap.",
        "Опорная скорость в м/с, по которой калибруется кривая сопротивления. Это не жёсткий предел скорости."}},
      {"speed cap",
       {"Upper speed limit in m/s. The car can stop accelerating earlier for lack of traction or drive force.",
        "Верхний предел скорости в м/с. Машина может перестать разгоняться раньше, если не хватает сцепления или "
        "тяги."}},
      {"drive cap",
       {"Caps the acceleration from engine drive, in m/s². Zero uses the built-in default.",
        "Ограничивает ускорение от тяги двигателя, в м/с². Ноль — встроенное значение по умолчанию."}},
      {"torque step",
       {"RPM spacing of the torque samples. Changing it previews the new point count and range; after "
        "confirmation the torque is interpolated at the same RPM.",
        "Шаг оборотов между точками момента. При изменении сначала показываются новое число точек и диапазон; "
        "после подтверждения момент интерполируется на тех же оборотах."}},
      {"torque samples",
       {"Engine torque in N·m from 0 RPM, one sample per configured RPM interval.",
        "Крутящий момент двигателя в Н·м от 0 об/мин, по одной точке на каждый заданный шаг оборотов."}},
      {"gear count",
       {"Number of forward gears in this gearbox. Reverse and neutral are separate slots added automatically in "
        "the file.",
        "Число передач вперёд в этой коробке. Задняя и нейтраль — отдельные ячейки, они добавляются в файл "
        "автоматически."}},
      {"RPM per speed",
       {"Engine RPM per m/s of road speed with the clutch engaged. A larger forward value gives more RPM at the "
        "same speed and a lower speed at redline; reverse is negative, neutral zero.",
        "Обороты двигателя на 1 м/с скорости при включённом сцеплении. Большее значение даёт больше оборотов на "
        "той же скорости и меньшую скорость на отсечке; у задней передачи оно отрицательное, у нейтрали — ноль."}},
      {"gear ratio",
       {"Mechanical ratio of the gear. It is stored apart from the speed-to-RPM coefficient and used with the "
        "final drive to estimate wheel torque.",
        "Механическое передаточное число передачи. Хранится отдельно от коэффициента оборотов на скорость и вместе "
        "с главной передачей служит для оценки момента на колёсах."}},
      {"drive multiplier",
       {"Multiplier applied to drive in this gear: 1 means no reduction; 0.9 passes 90% of the calculated force.",
        "Множитель тяги на этой передаче: 1 — без потерь; 0.9 передаёт 90% расчётной силы."}},
      {"shift correction",
       {"RPM correction used during gear changes. It is not the target RPM for an upshift.",
        "Поправка оборотов при переключении передач. Это не обороты, на которых включается следующая передача."}},
      {"braking correction",
       {"RPM correction used during braking/deceleration. In TXT both gearboxes share this table.",
        "Поправка оборотов при торможении и замедлении. В TXT эта таблица общая для обеих коробок."}},
      {"AI acceleration section",
       {"One section of the stock AI acceleration table: 14 samples in m/s², one per 1 m/s of speed, used by the "
        "computer driver of the CARP model. The ZRK model's computer driver calculates its drive from the engine "
        "and gears instead.",
        "Один участок стандартной таблицы ускорения ИИ: 14 значений в м/с², по одному на каждый 1 м/с скорости; "
        "её использует компьютерный водитель модели CARP. В модели ZRK компьютерный водитель рассчитывает тягу по "
        "двигателю и передачам."}},
      {"AI acceleration curve",
       {"The graph joins all 112 samples of ACC0 to ACC7 in speed order, in m/s² per 1 m/s of speed. Edits are "
        "sampled every 1 m/s and saved back into the CARP records they come from; the game reads the table by "
        "speed.",
        "График объединяет все 112 значений ACC0–ACC7 по порядку скорости, в м/с² на каждый 1 м/с. Правки "
        "снимаются с шагом 1 м/с и записываются обратно в те записи CARP, откуда взяты; игра читает таблицу по "
        "скорости."}},
  };
  return *table;
}

const std::map<int, helpText>& recordHelpTable() {
  static const auto* table = new std::map<int, helpText>{
      {0, {"Serial number of the car's parameter set. It identifies the data and does not change the handling.",
           "Серийный номер набора параметров машины. Обозначает данные и не влияет на управляемость."}},
      {1, {"Legacy CARP code, separate from the FEData vehicle class. It does not set the drive limit in this "
           "simulator.",
           "Старый код CARP, не связанный с классом машины в FEData. В этом симуляторе он не задаёт предел тяги."}},
      {2, {"Vehicle mass in kilograms. Affects acceleration and braking for a given force.",
           "Масса машины в килограммах. При той же силе влияет на разгон и торможение."}},
      {4, {"Gear-change delay in physics ticks (32 ticks a second). No drive reaches the wheels while a gear "
           "change runs.",
           "Задержка переключения передачи в тактах физики (32 такта в секунду). Пока идёт переключение, тяга на "
           "колёса не передаётся."}},
      {10, {"Engine torque in N·m at 500 RPM intervals, starting at zero. The stand uses the first 21 points and "
            "repeats the last value in a short curve. The editor and ZRK conversion retain extra points.",
            "Крутящий момент двигателя в Н·м с шагом 500 об/мин, начиная с нуля. Стенд использует первые 21 точку, "
            "а короткую кривую продолжает последним значением. Редактор и перевод в ZRK сохраняют лишние точки."}},
      {11, {"Final drive ratio of the manual gearbox, applied after the gear ratio.",
            "Главная передача механической коробки; действует после передаточного числа передачи."}},
      {79, {"Final drive ratio of the automatic gearbox, applied after the gear ratio.",
            "Главная передача автоматической коробки; действует после передаточного числа передачи."}},
      {16, {"Share of drive on the front axle: 0 is rear-wheel drive, 1 front-wheel drive, values between split "
            "the drive.",
            "Доля тяги на передней оси: 0 — задний привод, 1 — передний, промежуточные значения делят тягу."}},
      {17, {"ABS switch: 1 keeps the wheels from locking under braking, 0 turns it off.",
            "Переключатель ABS: 1 не даёт колёсам блокироваться при торможении, 0 выключает его."}},
      {18, {"Maximum braking deceleration in m/s² at full brake.",
            "Максимальное замедление при полном торможении, в м/с²."}},
      {19, {"Share of braking on the front axle (0 to 1).", "Доля торможения на передней оси (от 0 до 1)."}},
      {20, {"Throttle rise curve: eight samples of how fast the throttle opens.",
            "Кривая нарастания газа: восемь значений того, как быстро открывается дроссель."}},
      {21, {"Throttle fall curve: eight samples of how fast the throttle closes.",
            "Кривая сброса газа: восемь значений того, как быстро закрывается дроссель."}},
      {22, {"Brake rise curve: eight samples of how fast the brake is applied.",
            "Кривая нарастания тормоза: восемь значений того, как быстро срабатывает тормоз."}},
      {23, {"Brake fall curve: eight samples of how fast the brake is released.",
            "Кривая отпускания тормоза: восемь значений того, как быстро тормоз отпускается."}},
      {24, {"Wheelbase in metres, the distance between the front and rear axles.",
            "Колёсная база в метрах — расстояние между передней и задней осями."}},
      {25, {"Front share of grip (0 to 1): how the grip budget is split between the axles. Higher values give "
            "more front grip and less at the rear.",
            "Доля сцепления передней оси (от 0 до 1): как запас сцепления делится между осями. Большее значение "
            "даёт больше сцепления спереди и меньше сзади."}},
      {26, {"Power-steering switch: 1 on, 0 off.", "Переключатель усилителя руля: 1 — включён, 0 — выключен."}},
      {27, {"Minimum steering acceleration: scales the steering angle and the lateral acceleration it produces.",
            "Минимальное ускорение руления: масштабирует угол поворота колёс и создаваемое им боковое ускорение."}},
      {28, {"Steering ramp into a turn: how quickly the wheels turn in.",
            "Скорость входа в поворот: как быстро поворачиваются колёса при повороте руля."}},
      {29, {"Steering ramp out of a turn: how quickly the wheels return to straight.",
            "Скорость выхода из поворота: как быстро колёса возвращаются в прямое положение."}},
      {30, {"Lateral grip multiplier: higher values let the car corner harder before it slides.",
            "Множитель бокового сцепления: чем больше, тем быстрее машина проходит повороты без заноса."}},
      {31, {"Understeer gradient: how grip grows with speed; with an active spoiler it also adds air-brake "
            "deceleration.",
            "Коэффициент недостаточной поворачиваемости: как сцепление растёт со скоростью; при активном "
            "спойлере он также добавляет замедление воздушного тормоза."}},
      {32, {"Downforce scale. The engine model also uses it as its engine-braking factor.",
            "Коэффициент прижимной силы. Модель двигателя использует его и как коэффициент торможения двигателем."}},
      {33, {"Off-throttle handling factor: how strongly acceleration and braking shift weight between the axles.",
            "Коэффициент поведения при сбросе газа: насколько разгон и торможение переносят вес между осями."}},
      {34, {"Turning-circle radius in metres: the tightest turn the car can make.",
            "Радиус разворота в метрах: самый крутой поворот, который может сделать машина."}},
      {35, {"Front tyre size: width in mm, aspect ratio in %, rim diameter in inches.",
            "Размер передних шин: ширина в мм, профиль в %, диаметр диска в дюймах."}},
      {36, {"Rear tyre size: width in mm, aspect ratio in %, rim diameter in inches.",
            "Размер задних шин: ширина в мм, профиль в %, диаметр диска в дюймах."}},
      {37, {"Tyre wear coefficient.", "Коэффициент износа шин."}},
      {38, {"Lateral slide multiplier: how far the car slides sideways once grip is lost.",
            "Множитель бокового скольжения: насколько далеко машину сносит вбок после потери сцепления."}},
      {39, {"Velocity cap of the spin model: limits the rotation speed while the car spins.",
            "Предел скорости в модели вращения: ограничивает скорость вращения машины при развороте."}},
      {40, {"Velocity cap of the slide model: limits the sideways speed while the car slides.",
            "Предел скорости в модели скольжения: ограничивает боковую скорость при заносе."}},
      {41, {"Slide assistance: how strongly the car is helped back into line in a slide.",
            "Помощь при заносе: насколько сильно машину выравнивает при скольжении."}},
      {42, {"Push factor: the strength of pushes between cars in contact.",
            "Коэффициент толчка: сила, с которой машины толкают друг друга при контакте."}},
      {43, {"Low turn factor: steering response in gentle turns.",
            "Коэффициент слабого поворота: отклик руля в пологих поворотах."}},
      {44, {"High turn factor: steering response in tight turns.",
            "Коэффициент сильного поворота: отклик руля в крутых поворотах."}},
      {45, {"Body pitch and roll: how much the body tilts under acceleration, braking and cornering.",
            "Продольный и поперечный крен: насколько кузов наклоняется при разгоне, торможении и в поворотах."}},
      {46, {"Response to bumps: how strongly the car reacts to unevenness of the road.",
            "Реакция на неровности: насколько сильно машина отзывается на неровности дороги."}},
      {47, {"Spoiler mode: 0 standard, 1 active spoiler that rises with speed and acts as an air brake under "
            "hard braking, 8 special.",
            "Режим спойлера: 0 — обычный, 1 — активный спойлер, который поднимается со скоростью и работает как "
            "воздушный тормоз при сильном торможении, 8 — особый."}},
      {48, {"Spoiler deployment speed in m/s.", "Скорость выдвижения спойлера, в м/с."}},
      {49, {"Threshold of a gradual turn: the computer driver treats sharper bends than this as more than gradual.",
            "Порог плавного поворота: изгибы круче этого компьютерный водитель считает уже не плавными."}},
      {50, {"Threshold of a medium turn, as the computer driver judges bends.",
            "Порог среднего поворота, по которому компьютерный водитель оценивает изгибы."}},
      {51, {"Threshold of a sharp turn, as the computer driver judges bends.",
            "Порог крутого поворота, по которому компьютерный водитель оценивает изгибы."}},
      {52, {"Speed multiplier of the computer driver in medium turns (1 keeps the full speed).",
            "Множитель скорости компьютерного водителя в средних поворотах (1 — без снижения)."}},
      {53, {"Speed multiplier of the computer driver in sharp turns (1 keeps the full speed).",
            "Множитель скорости компьютерного водителя в крутых поворотах (1 — без снижения)."}},
      {54, {"Speed multiplier of the computer driver in extreme turns (1 keeps the full speed).",
            "Множитель скорости компьютерного водителя в очень крутых поворотах (1 — без снижения)."}},
      {55, {"Subdivision level of the car model.", "Уровень подразделения модели машины."}},
      {56, {"Length of the chase camera's arm.", "Длина штанги камеры, следующей за машиной."}},
      {57, {"Body damage setting.", "Настройка повреждения кузова."}},
      {58, {"Engine damage setting.", "Настройка повреждения двигателя."}},
      {59, {"Suspension damage setting.", "Настройка повреждения подвески."}},
      {60, {"Engine tuning coefficient.", "Коэффициент настройки двигателя."}},
      {61, {"Brake balance tuning.", "Настройка баланса тормозов."}},
      {62, {"Steering speed tuning coefficient.", "Коэффициент настройки скорости руления."}},
      {63, {"Gear ratio tuning coefficient.", "Коэффициент настройки передаточных чисел."}},
      {64, {"Suspension stiffness tuning coefficient.", "Коэффициент настройки жёсткости подвески."}},
      {65, {"Aerodynamics tuning coefficient.", "Коэффициент настройки аэродинамики."}},
      {66, {"Tyre tuning coefficient.", "Коэффициент настройки шин."}},
      {80, {"Load-transfer factor: shifts lateral force between the front and rear wheels. Above 1 the front "
            "takes more and the rear less.",
            "Коэффициент переноса нагрузки: перераспределяет боковую силу между передними и задними колёсами. "
            "Больше 1 — передним больше, задним меньше."}},
  };
  return *table;
}

}  // namespace kelmor::ui
