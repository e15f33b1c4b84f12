#!/usr/bin/env python3
"""Writes server/demo-data.sql: the demo companies, people and six weeks of gate visits.

Deterministic: the same script always writes the same file. Dates are written relative to the
day the SQL runs (TRUNC(SYSDATE) - n), so the demo always shows recent visits.

    python3 tools/demo-data/generate.py > server/demo-data.sql
"""

import random
import struct
import sys

DAYS = 42  # how far back the visits go
SEED = 3438


def sql_text(value):
    if value is None:
        return "NULL"
    return "'" + value.replace("'", "''") + "'"


def sql_num(value):
    return "NULL" if value is None else str(value)


def day_expr(days_ago):
    return "TRUNC(SYSDATE)" if days_ago == 0 else f"TRUNC(SYSDATE) - {days_ago}"


def time_expr(days_ago, minutes):
    """A moment `minutes` after midnight of the day `days_ago` days back (may pass midnight)."""
    days = days_ago - minutes // 1440
    minutes %= 1440
    h, m = divmod(minutes, 60)
    text = day_expr(days)
    if h:
        text += f" + {h}/24"
    if m:
        text += f" + {m}/1440"
    return text


# ------------------------------------------------------------------------------ logo

def logo_bmp():
    """A 16 x 16, 24-bit BMP: a navy N on a red square with a white border."""
    size = 16
    n_shape = [
        "................",
        "................",
        "..##........##..",
        "..###.......##..",
        "..####......##..",
        "..##.##.....##..",
        "..##..##....##..",
        "..##...##...##..",
        "..##....##..##..",
        "..##.....##.##..",
        "..##......####..",
        "..##.......###..",
        "..##........##..",
        "................",
        "................",
        "................",
    ]
    white, red, navy = (255, 255, 255), (0x1f, 0x1f, 0xb0), (0x80, 0x10, 0x10)  # BGR order
    rows = []
    for y in range(size - 1, -1, -1):  # bottom-up
        row = b""
        for x in range(size):
            if x in (0, size - 1) or y in (0, size - 1):
                b, g, r = white
            elif n_shape[y][x] == "#":
                b, g, r = navy
            else:
                b, g, r = red
            row += bytes((b, g, r))
        row += b"\0" * ((4 - len(row) % 4) % 4)
        rows.append(row)
    pixels = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, size, size, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + pixels


# ------------------------------------------------------------------------------ people

def cpf_digits(base9):
    digits = [int(c) for c in base9]
    for length in (9, 10):
        total = sum(d * w for d, w in zip(digits, range(length + 1, 1, -1)))
        rest = total % 11
        digits.append(0 if rest < 2 else 11 - rest)
    return "".join(map(str, digits))


def cpf_punctuated(d):
    return f"{d[0:3]}.{d[3:6]}.{d[6:9]}-{d[9:11]}"


def cnpj_digits(base12):
    digits = [int(c) for c in base12]
    for weights in ([5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2], [6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2]):
        rest = sum(d * w for d, w in zip(digits, weights)) % 11
        digits.append(0 if rest < 2 else 11 - rest)
    return "".join(map(str, digits))


def cnpj_punctuated(d):
    return f"{d[0:2]}.{d[2:5]}.{d[5:8]}/{d[8:12]}-{d[12:14]}"


COMPANIES = [
    (1, "Frigorífico Norva S.A."),
    (2, "Açougue Central Ltda"),
    (3, "Norva Alimentos do Paraná Ltda"),
    (4, "Curtume São João Ltda"),
    (5, "Transportes Boiadeiro Ltda"),
]
NOT_PERMITTED = {5}

FIRST = ["José", "Maria", "João", "Ana", "Antônio", "Francisca", "Carlos", "Luíza", "Paulo",
         "Márcia", "Sebastião", "Fátima", "Luís", "Conceição", "Rogério", "Cláudia", "Inês",
         "Anderson", "Patrícia", "Raimundo", "Júlio", "Lúcia", "Marcelo", "Simone", "André",
         "Vânia", "Fábio", "Rosângela", "Jéssica", "Otávio"]
LAST = ["da Silva", "dos Santos", "Oliveira", "Souza", "Pereira", "Gonçalves", "Araújo",
        "Conceição", "Simões", "Magalhães", "Brandão", "Falcão", "Lima", "Assunção", "Ribeiro",
        "Fernandes", "D'Ávila", "Müller", "Peçanha", "Camargo"]


def build_entities(rng):
    """~30 registered persons; the first 12 are employees, two are companies."""
    entities = []
    used = set()
    for i in range(28):
        while True:
            name = f"{rng.choice(FIRST)} {rng.choice(LAST)}"
            if name not in used:
                used.add(name)
                break
        cpf = cpf_punctuated(cpf_digits(f"{rng.randrange(10**8, 10**9)}"))
        # A few records are inactive (0) or never had the flag set (null).
        ativa = 0 if i % 9 == 4 else (None if i == 20 else 1)
        entities.append((i + 1, name, cpf, ativa))
    entities.append((29, "Transportadora Rio Verde Ltda", cnpj_punctuated(cnpj_digits("123456780001")), 1))
    entities.append((30, "Agropecuária Boa Vista S.A.", cnpj_punctuated(cnpj_digits("987654320001")), 1))
    return entities


EMPLOYEE_NAMES = [
    "Roberto Carlos Machado", "Sandra Regina Pires", "Gustavo Henrique Braga",
    "Tereza Cristina Moura", "Edson Luiz Barbosa", "Valéria Cândido", "Reinaldo Tavares",
    "Aparecida Nogueira", "Wellington Sá", "Célia Regina Prates",
]


def build_employees(entities):
    """20 employees: the first 12 are registered persons (ID_ENTIDADE), the rest are not."""
    employees = []
    for i, (ent_id, name, _cpf, _ativa) in enumerate(entities[:12]):
        employees.append((101 + i, name, ent_id))
    for i, name in enumerate(EMPLOYEE_NAMES[:8]):
        employees.append((113 + i, name, None))
    return employees


# ------------------------------------------------------------------------------ visits

VISITOR_COMPANIES = ["TRANSPORTADORA RIO VERDE", "AGROPECUÁRIA BOA VISTA", "LATICÍNIOS SERRA AZUL",
                     "EMBALAGENS PARANÁ", "FAZENDA SÃO JOSÉ", "VETERINÁRIA PANTANAL",
                     "REFRIGERAÇÃO POLAR", "CORREIOS", "MINISTÉRIO DA AGRICULTURA", None]
VEHICLES = ["CAMINHÃO MB 1620", "VW GOL BRANCO", "FIAT STRADA", "TOYOTA HILUX PRATA",
            "CAMINHÃO BAÚ SCANIA", "MOTO HONDA CG", "CHEVROLET ONIX", "RENAULT MASTER"]
REMARKS = ["ENTREGA DE EMBALAGENS", "REUNIÃO COM O GERENTE", "MANUTENÇÃO DA CÂMARA FRIA",
           "INSPEÇÃO SANITÁRIA", "COMPRA DE GADO", "ENTREVISTA DE EMPREGO", "COLETA DE COURO",
           "AUDITORIA DA QUALIDADE", "VISITA TÉCNICA\nACOMPANHADO PELO SETOR DE SEGURANÇA"]
LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"


def plate(rng):
    three = "".join(rng.choice(LETTERS) for _ in range(3))
    if rng.random() < 0.5:  # old pattern ABC1234
        return three + f"{rng.randrange(10000):04d}"
    return three + str(rng.randrange(10)) + rng.choice(LETTERS) + f"{rng.randrange(100):02d}"


def rg(rng):
    digits = f"{rng.randrange(10**7, 10**8)}{rng.randrange(10)}"
    return digits, f"{digits[0:2]}.{digits[2:5]}.{digits[5:8]}-{digits[8]}"


def build_visitors(rng, entities):
    """People who come to the gate, many of them more than once."""
    visitors = []
    # Registered persons who visit: their document may be typed with or without punctuation.
    for ent_id, name, cpf, _ativa in entities[10:26]:
        digits = "".join(c for c in cpf if c.isdigit())
        visitors.append({"name": name.upper(), "docs": [cpf, digits],
                         "company": rng.choice(VISITOR_COMPANIES), "plate": plate(rng),
                         "vehicle": rng.choice(VEHICLES)})
    # Unregistered visitors, some identified by RG, a few by CPF.
    used = {v["name"] for v in visitors}
    while len(visitors) < 40:
        name = f"{rng.choice(FIRST)} {rng.choice(LAST)}".upper()
        if name in used:
            continue
        used.add(name)
        if rng.random() < 0.6:
            digits, punct = rg(rng)
        else:
            digits = cpf_digits(f"{rng.randrange(10**8, 10**9)}")
            punct = cpf_punctuated(digits)
        has_car = rng.random() < 0.7
        visitors.append({"name": name, "docs": [punct, digits] if rng.random() < 0.5 else [digits],
                         "company": rng.choice(VISITOR_COMPANIES),
                         "plate": plate(rng) if has_car else None,
                         "vehicle": rng.choice(VEHICLES) if has_car else None})
    return visitors


def build_visits(rng, visitors, employees):
    visits = []
    frequent = visitors[:12]  # regular suppliers come back often
    for days_ago in range(DAYS, -1, -1):
        weekday = (DAYS - days_ago) % 7
        if days_ago == 0:
            count = 6
        elif weekday >= 5:
            count = rng.randint(1, 3)
        else:
            count = rng.randint(6, 10)
        # Today's visitors came early, so they are inside whenever the demo is loaded.
        last_entry = 9 * 60 + 30 if days_ago == 0 else 17 * 60 + 30
        entries = sorted(rng.randint(6 * 60, last_entry) for _ in range(count))
        if days_ago > 0 and rng.random() < 0.25:
            entries.append(rng.randint(21 * 60, 23 * 60 + 30))  # night shift delivery
        for entry in entries:
            v = rng.choice(frequent) if rng.random() < 0.5 else rng.choice(visitors)
            doc = rng.choice(v["docs"])
            if rng.random() < 0.03:
                doc = None  # document not asked; the employee's record may still identify him
            employee = rng.choice(employees)[0] if rng.random() < 0.8 else None
            if employee is not None and rng.random() < 0.02:
                employee = 999  # typed code with no employee behind it
            company = rng.choice([1, 1, 1, 2, 3, 4]) if rng.random() < 0.85 else None
            if days_ago == 0:
                exit_minutes = None  # still inside
            elif entry >= 21 * 60:
                exit_minutes = entry + rng.randint(120, 300)  # leaves after midnight
            else:
                exit_minutes = entry + rng.randint(15, 240)
            visits.append({
                "days_ago": days_ago, "name": v["name"], "employee": employee,
                "company": company, "entry": entry, "exit": exit_minutes,
                "remark": rng.choice(REMARKS) if rng.random() < 0.4 else None,
                "visitor_company": v["company"],
                "vehicle": v["vehicle"] if v["plate"] and rng.random() < 0.9 else None,
                "plate": v["plate"] if v["plate"] and rng.random() < 0.9 else None,
                "doc": doc,
            })
    # Earlier visits nobody closed at the gate.
    forgotten = [v for v in visits if v["days_ago"] in (3, 9) and v["exit"] is not None]
    for v in (forgotten[0], forgotten[-1]):
        v["exit"] = None
    return visits


# ------------------------------------------------------------------------------ output

def main(out):
    rng = random.Random(SEED)
    entities = build_entities(rng)
    employees = build_employees(entities)
    visitors = build_visitors(rng, entities)
    visits = build_visits(rng, visitors, employees)
    logo = logo_bmp().hex().upper()
    assert len(logo) < 1800

    w = out.write
    w("-- NORVA Visitas: demo data (Oracle dialect).\n")
    w("-- Generated by tools/demo-data/generate.py; edit the generator, not this file.\n")
    w("-- Dates are relative to the day the script runs.\n\n")

    w("INSERT INTO NORVA.CONFIG_NORVA (ATIVA_LOG_AUDITORIA, CODIGO_PAIS_EMPRESA) VALUES (0, 1058);\n\n")

    for numero, texto in ERROR_MESSAGES:
        w(f"INSERT INTO NORVA.MENSAGEM_ERRO (NUMERO, MENSAGEM) VALUES ({numero}, {sql_text(texto)});\n")
    w("\n")

    for code, name in COMPANIES:
        logo_expr = f"HEXTORAW('{logo}')" if code == 1 else "NULL"
        w(f"INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO) "
          f"VALUES ({code}, {sql_text(name)}, {logo_expr});\n")
    for code, _name in COMPANIES:
        if code not in NOT_PERMITTED:
            w(f"INSERT INTO NORVA.EMPRESAS_PERMITIDAS (CODIGO_EMPRESA) VALUES ({code});\n")
    w("\n")

    for ent_id, name, doc, ativa in entities:
        w(f"INSERT INTO NORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, ATIVA) "
          f"VALUES ({ent_id}, {sql_text(name.upper())}, {sql_text(doc)}, {sql_num(ativa)});\n")
    w("\n")

    for code, name, ent_id in employees:
        w(f"INSERT INTO NORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, ID_ENTIDADE) "
          f"VALUES ({code}, {sql_text(name.upper())}, {sql_num(ent_id)});\n")
    w("\n")

    for v in visits:
        exit_expr = "NULL" if v["exit"] is None else time_expr(v["days_ago"], v["exit"])
        w("INSERT INTO NORVA_PEC.VISITANTE (ID_VISITANTE, DATA, NOME_VISITANTE, CODIGO_FUNCIONARIO, "
          "CODIGO_EMPRESA, HORA_ENTRADA, HORA_SAIDA, OBSERVACAO, EMPRESA, VEICULO, PLACA, RG_CPF)\n"
          f"  VALUES (NORVA_PEC.SQ_VISITANTE.NEXTVAL, {day_expr(v['days_ago'])}, {sql_text(v['name'])}, "
          f"{sql_num(v['employee'])}, {sql_num(v['company'])}, "
          f"{time_expr(v['days_ago'], v['entry'])}, {exit_expr}, {sql_text(v['remark'])}, "
          f"{sql_text(v['visitor_company'])}, {sql_text(v['vehicle'])}, {sql_text(v['plate'])}, "
          f"{sql_text(v['doc'])});\n")
    w("\nCOMMIT;\n")


ERROR_MESSAGES = [
    (1, "Registro já cadastrado: o valor informado repete uma chave que deve ser única."),
    (54, "O registro está sendo alterado por outro usuário. Aguarde alguns instantes e tente novamente."),
    (904, "Nome de coluna inválido. Informe o suporte técnico."),
    (942, "Tabela ou visão inexistente, ou o usuário não tem permissão para acessá-la."),
    (1017, "Usuário ou senha inválidos."),
    (1400, "Campo obrigatório não preenchido."),
    (1407, "Campo obrigatório não pode ficar em branco."),
    (1722, "Número inválido: verifique os campos numéricos."),
    (1839, "Data inválida: o dia não existe no mês informado."),
    (1843, "Mês inválido: informe um mês entre 1 e 12."),
    (1847, "Dia inválido: informe um dia entre 1 e o último dia do mês."),
    (1861, "Data em formato inválido: informe no formato dd/mm/aaaa."),
    (2291, "O código informado não existe no cadastro relacionado."),
    (2292, "O registro não pode ser excluído porque há outros registros ligados a ele."),
    (3113, "A conexão com o banco de dados foi interrompida. Entre novamente no sistema."),
    (3114, "Não há conexão com o banco de dados. Entre novamente no sistema."),
    (12899, "O valor informado é maior que o tamanho permitido para o campo."),
]


if __name__ == "__main__":
    main(sys.stdout)
